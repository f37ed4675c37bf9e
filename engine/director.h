// The director: window size, the scene stack, the frame loop (input, then
// timers and actions, then drawing), the animation loop switch and the reload
// of every GL resource after a lost context. Scene changes take effect at the
// next frame. Pushing a scene makes the one below leave (its touch handlers
// unregister, its actions pause); popping back makes it enter again.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/types.h"

namespace engine {

class Scene;
class Scheduler;
class ActionManager;
class TouchDispatcher;
class RenderContext;
class Layer;

// The engine's view of the GL surface. The host sets its frame size; the
// director takes its window size from it.
class GLView {
 public:
  static GLView* shared();
  void setFrameSize(float width, float height) { frame_ = {width, height}; }
  Size getFrameSize() const { return frame_; }

 private:
  Size frame_{540, 960};
};

class Director {
 public:
  // The current director (the one created last and not yet destroyed).
  static Director* getInstance();
  explicit Director(const Size& windowSize = {540, 960});
  ~Director();

  Size getWinSize() const { return winSize_; }
  void setWinSize(const Size& s) { winSize_ = s; }
  GLView* getOpenGLView() const { return glView_; }
  // Attaching a view takes the window size from its frame.
  void setOpenGLView(GLView* view);

  // --- scenes ---
  void runWithScene(Scene* scene);
  void pushScene(Scene* scene);
  void popScene();
  void replaceScene(Scene* scene);
  // Pushing or replacing makes the textures the scene's nodes draw or hold
  // ready at once (see Node::collectTextures): their uploads are then part
  // of the step that made the scene, not of its frames.
  void prepareScene(Scene* scene);
  Scene* getRunningScene() const { return running_; }
  std::size_t getSceneCount() const { return stack_.size(); }
  Scene* getSceneAt(std::size_t index) const;  // 0 is the bottom

  // --- frame loop ---
  void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
  double getAnimationInterval() const { return animationInterval_; }
  void stopAnimation() { animating_ = false; }
  void startAnimation() { animating_ = true; }
  bool isAnimating() const { return animating_; }
  // One frame of dt seconds. Does nothing while the animation loop is stopped.
  void mainLoop(float dt);
  unsigned long getFrameCount() const { return frames_; }
  // Total game time the loop has advanced, in seconds.
  double getTotalTime() const { return totalTime_; }

  Scheduler* getScheduler() const { return scheduler_.get(); }
  ActionManager* getActionManager() const { return actionManager_.get(); }
  TouchDispatcher* getTouchDispatcher() const { return touchDispatcher_.get(); }

  // --- keys ---
  // Layers with keys enabled register while running; the back key goes to the
  // most recently registered one.
  void addKeypadLayer(Layer* layer);
  void removeKeypadLayer(Layer* layer);
  void keyBack();

  // --- drawing and GL resources ---
  void setRenderContext(RenderContext* ctx) { render_ = ctx; }
  RenderContext* getRenderContext() const { return render_; }
  // Draws the running scene now (also used for screenshots).
  void drawScene();
  // After a lost context: shaders and every texture are made again.
  void reloadGLResources();
  void setGLDefaultValues();
  int getGLReloadCount() const { return glReloads_; }

  // Called by a finished transition: the incoming scene takes the
  // transition's place on the stack without leaving and entering again.
  void finishTransition(Scene* transition, Scene* incoming);

 private:
  enum class Op { Push, Pop, Replace };
  struct Change {
    Op op;
    Scene* scene;  // retained while pending (null for Pop)
  };
  void applyPendingChanges();

  Size winSize_;
  GLView* glView_ = nullptr;
  std::vector<Scene*> stack_;  // retained
  Scene* running_ = nullptr;
  std::vector<Change> pending_;
  double animationInterval_ = 1.0 / 60.0;
  bool animating_ = true;
  unsigned long frames_ = 0;
  double totalTime_ = 0;
  int glReloads_ = 0;
  std::unique_ptr<Scheduler> scheduler_;
  std::unique_ptr<ActionManager> actionManager_;
  std::unique_ptr<TouchDispatcher> touchDispatcher_;
  std::vector<Layer*> keypadLayers_;
  RenderContext* render_ = nullptr;
  Director* previous_ = nullptr;
};

}  // namespace engine
