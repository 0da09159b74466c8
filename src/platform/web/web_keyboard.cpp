/*
 * Feeds the browser window's key events into held_, from which the machine takes its keys. A key
 * press is turned into a game key string, recorded under its physical key's number, and ends a
 * wait in progress; a release or a lost focus updates the same held_.
 */
#include <emscripten.h>
#include <emscripten/html5.h>

#include "platform/web/web_backend.h"
#include "platform/web/web_keys.h"
#include "platform/web/web_wake.h"

namespace platform::web {
namespace {

using machine::Time;

EM_BOOL OnKeyDown(int, const EmscriptenKeyboardEvent* event, void* keys) {
  // Ctrl, Alt and Meta combinations are the browser's (and Alt+Enter the page's full screen).
  if (event->ctrlKey || event->altKey || event->metaKey) return EM_FALSE;
  // A true result makes Emscripten cancel the browser's own action for the key.
  return static_cast<PageKeys*>(keys)->KeyDown(event->key, event->code, event->repeat != 0);
}

EM_BOOL OnKeyUp(int, const EmscriptenKeyboardEvent* event, void* keys) {
  static_cast<PageKeys*>(keys)->KeyUp(event->code);
  return EM_FALSE;
}

EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void* keys) {
  static_cast<PageKeys*>(keys)->ReleaseAll();
  return EM_FALSE;
}

}  // namespace

PageKeys::PageKeys(PagePacer& pacer) : pacer_(pacer) {
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, OnKeyDown);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, OnKeyUp);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, OnBlur);
}

// The callbacks hold a raw pointer to this object, so they must be gone before it is.
PageKeys::~PageKeys() {
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
}

int PageKeys::CodeNumber(const std::string& code) {
  // A new code gets the map's size before insertion: 0 for the first, 1 for the second. A known
  // code keeps its number.
  return codes_.emplace(code, static_cast<int>(codes_.size())).first->second;
}

bool PageKeys::KeyDown(const std::string& key, const std::string& code, bool repeat) {
  const std::string gameKey = GameKey(key, code);
  if (gameKey.empty()) return false;
  // The browser's own repeats are ignored: held keys repeat at the machine's pace.
  if (!repeat) {
    // Held by physical key, because the text can change before the release: "A" with Shift down,
    // "a" after Shift is let go.
    held_.Press(CodeNumber(code), gameKey);
    Wake();
  }
  // Repeats are claimed too, or a held arrow key could scroll the page.
  return true;
}

void PageKeys::KeyUp(const std::string& code) { held_.Release(CodeNumber(code)); }

void PageKeys::ReleaseAll() {
  held_.ReleaseAll();
}

void PageKeys::Collect(Time time, std::vector<machine::TimedKey>& keys) { held_.Collect(time, keys); }

Time PageKeys::NextKeyTime(Time after, Time deadline) {
  return common::NextHeldKeyTime(held_, pacer_, after, deadline);
}

}  // namespace platform::web
