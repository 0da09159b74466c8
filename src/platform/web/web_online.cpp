/*
 * Shows an online session's progress on the canvas and in the page. PageSession is used in the
 * order Start, Apply, Finish, and a failed Start means no run. While it lives, ErrorLines is the
 * buffer behind std::cerr, and Start and Finish take the text they show from the lines it kept.
 */
#include "platform/web/web_online.h"

#include <iostream>

#include <emscripten.h>

#include "platform/common/message_band.h"

namespace platform::web {
namespace {

constexpr std::size_t kKeptLines = 8;
// No line of ours is longer; the rest of a longer one is not kept.
constexpr std::size_t kLongestLine = 512;

// clang-format off
EM_JS(void, SayInPageJs, (const char* text), {
  Module.page.say(UTF8ToString(text));
});

EM_JS(void, ConnectedInPage, (), {
  Module.page.connected();
});

EM_JS(int, PageCancelled, (), {
  return Module.page.cancelled ? 1 : 0;
});
// clang-format on

void SayInPage(const std::string& text) { SayInPageJs(text.c_str()); }

}  // namespace

// Called repeatedly during the wait, so a message is printed and drawn only when it changes.
bool PageConnectWait::KeepWaiting(const std::string& message) {
  if (message != shown_) {
    shown_ = message;
    std::cerr << message << std::endl;
    SayInPage(message);
    Surface video{};
    common::DacLevels dac{};
    common::DrawMessageBand(video, dac, message);
    canvas_.Show(video, dac);
  }
  return PageCancelled() == 0;
}

void OnlineCanvas::Show(const Surface& video, const common::DacLevels& dac) {
  video_ = video;
  dac_ = dac;
  canvas_.Show(video, dac);
}

void OnlineCanvas::Waiting(bool on) {
  if (on) {
    ShowOver("Waiting for the other player");
  } else {
    canvas_.Show(video_, dac_);
  }
}

// Draws on copies, so video_ keeps the bare picture and Waiting(false) can put it back.
void OnlineCanvas::ShowOver(const std::string& message) {
  Surface video = video_;
  common::DacLevels dac = dac_;
  common::DrawMessageBand(video, dac, message);
  canvas_.Show(video, dac);
}

// rdbuf returns the buffer it replaces, which the destructor puts back.
ErrorLines::ErrorLines() : forward_(std::cerr.rdbuf(this)) {}

ErrorLines::~ErrorLines() { std::cerr.rdbuf(forward_); }

std::string ErrorLines::Line(long number) const {
  // With 10 lines written and 8 kept, first is 2: Line(2) is kept_[0] and Line(1) is empty.
  const long first = count_ - static_cast<long>(kept_.size());
  if (number < first || number >= count_) return {};
  return kept_[static_cast<std::size_t>(number - first)];
}

// No put area is ever set, so each character written arrives here.
int ErrorLines::overflow(int c) {
  if (c == traits_type::eof()) return traits_type::not_eof(c);
  forward_->sputc(static_cast<char>(c));
  if (c != '\n') {
    if (current_.size() < kLongestLine) current_ += static_cast<char>(c);
    return c;
  }
  kept_.push_back(std::move(current_));
  current_.clear();
  if (kept_.size() > kKeptLines) kept_.pop_front();
  ++count_;
  return c;
}

int ErrorLines::sync() { return forward_->pubsync(); }


bool PageSession::Start(const net::OnlineOptions& online, double clock, const std::string& optionError) {
  std::string error = optionError;
  if (!error.empty() || !session_.Start(online, clock, wait_, error)) {
    std::cerr << "gravlok: " << error << "\n";
    SayInPage("Cannot play online: " + error);
    canvas_.ShowOver("Cannot play online");
    return false;
  }
  // The session says on standard error which side this is and the input delay.
  SayInPage(errors_.Line(errors_.Count() - 1));
  ConnectedInPage();
  return true;
}

void PageSession::Apply(machine::Options& options, machine::Parts& parts) {
  parts.display = &canvas_;
  session_.Apply(options, parts, canvas_);
}

int PageSession::Finish(int played) {
  // The lockstep says why it ended the run; a late picture check says it while finishing.
  const long finishing = errors_.Count();
  const int status = session_.Finish(played);
  if (status == net::kPeerLostStatus || status == net::kOutOfStepStatus) {
    const std::string ending = errors_.Line(status == played ? finishing - 1 : finishing);
    canvas_.ShowOver(ending);
    SayInPage(ending);
  }
  return status;
}

}  // namespace platform::web
