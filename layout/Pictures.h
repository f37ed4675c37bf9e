// The sizes in pixels of the pictures the screens scale. The asset generator
// draws every picture at these sizes and the screens divide by them, so a
// picture and the scale that fits it on screen come from one place.
#pragma once

namespace layout {

struct PictureSize {
  int width;
  int height;
};

// Full-screen backgrounds, scaled by W / 640. The screens place their nodes
// on the 640 x 1136 design (9:16); the pictures are 640 x 21 / 9 tall,
// rounded up to an even height, so that no band shows on phones up to 9:21.
inline constexpr PictureSize kBackground{640, 1494};
inline constexpr int kDesignHeight = 1136;

// Portraits, the black square, the riddle cards and the cross of a wrong face.
inline constexpr PictureSize kPortrait{100, 100};
// The dialog's buttons and the minus-five mark.
inline constexpr PictureSize kSmallButton{100, 50};
// Icon buttons: the corner and top-row buttons, the promotion walls.
inline constexpr PictureSize kIconButton{204, 204};
// Countdown digits, medals, rank badges, the seal, the promotion, settings
// and publisher pictures, and the clear square of a touch area.
inline constexpr PictureSize kRound{200, 200};
// Labelled-button backgrounds, and the plate behind a name.
inline constexpr PictureSize kLabelledButton{180, 36};
inline constexpr PictureSize kPlate{180, 30};

inline constexpr PictureSize kDialogFrame{320, 400};
inline constexpr PictureSize kStampWood{300, 150};
inline constexpr PictureSize kLoseScroll{640, 1000};
inline constexpr PictureSize kLoseCaption{640, 960};

inline constexpr PictureSize kTitlePortrait{840, 1000};
inline constexpr PictureSize kLogo{640, 320};
inline constexpr PictureSize kSubtitle{1100, 130};

// Parts of a picture that nothing may cover, as fractions of its size from
// its lower left corner (as the generator draws them).
struct PicturePart {
  float left, bottom, right, top;
};
// The title portrait's face, chin to hairline.
inline constexpr PicturePart kTitlePortraitFace{0.34f, 0.27f, 0.66f, 0.50f};
// The logo's letters in either language (its circle may be covered).
inline constexpr PicturePart kLogoLetters{0.0f, 0.06f, 1.0f, 0.89f};

// The help page: the illustration and its caption, and the text below.
inline constexpr PictureSize kHelpPanel{500, 200};
inline constexpr PictureSize kHelpText{500, 440};

}  // namespace layout
