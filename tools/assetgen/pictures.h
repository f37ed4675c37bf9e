// The painters of every picture, registered by file name.
#pragma once

#include <cairo.h>

#include <functional>
#include <map>
#include <string>

namespace assetgen {

// Paints a picture of the given size into a cleared (transparent) surface.
using Painter = std::function<void(cairo_t* cr, int width, int height)>;

class Registry {
 public:
  void add(const std::string& name, Painter painter);
  const Painter* find(const std::string& name) const;
  const std::map<std::string, Painter>& all() const { return painters_; }

 private:
  std::map<std::string, Painter> painters_;
};

void addPortraits(Registry& r);
void addBoardPictures(Registry& r);   // faces board, countdown, results, lost game
void addButtonPictures(Registry& r);  // icon buttons, dialog, labelled buttons
void addTitlePictures(Registry& r);   // title, badges, promotion, settings, help

// Renders the contact sheet from the finished pictures (name -> surface).
cairo_surface_t* contactSheet(const std::map<std::string, cairo_surface_t*>& pictures);

}  // namespace assetgen
