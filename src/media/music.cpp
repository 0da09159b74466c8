#include "media/music.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "frame/fatal_error.h"
#include "platform/platform.h"

namespace {

enum class Articulation { kNormal, kLegato, kStaccato };

struct MusicPlayer {
  bool background = false;
  int octave = 4;
  int tempo = 120;
  int length = 4;
  Articulation articulation = Articulation::kNormal;
};

MusicPlayer player;

struct Tone {
  int hertz;
  int soundingUnits;
  int silentUnits;
};

// The notes of the tune being read: a tune is queued whole or not at all.
std::vector<Tone> tuneNotes;

// A background tune that would start later than this behind the game is dropped,
// so the sound stays with the picture it belongs to (a tenth of a second is not heard as late).
constexpr double kLatestStartSeconds = 0.1;

constexpr std::array<int, 12> kOctaveSix = {4186, 4435, 4699, 4978, 5274, 5588, 5920, 6272, 6645, 7040, 7459, 7902};
// Semitones above C of the letters A..G.
constexpr std::array<int, 7> kLetterStep = {9, 11, 0, 2, 4, 5, 7};
constexpr int kHighestNote = 84;  // B of octave 6; note 1 is C of octave 0
// Nothing a tune can mean lasts longer; beyond it the dots are a broken string.
constexpr double kLongestUnits = 1e9;

// Octave 6 shifted down, rounding up when the last bit shifted out was 1.
int NoteHertz(int octave, int step) {
  const int shift = 6 - octave;
  const int top = kOctaveSix[static_cast<std::size_t>(step)];
  if (shift == 0) return top;
  return (top >> shift) + ((top >> (shift - 1)) & 1);
}

class TuneReader {
 public:
  explicit TuneReader(const std::string& text) : text_(text) {
    for (char c : text) {
      if (c == ' ' || c == '\t') continue;
      letters_.push_back((c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c);
    }
  }

  bool AtEnd() const { return pos_ >= letters_.size(); }
  char Next() { return AtEnd() ? '\0' : letters_[pos_++]; }

  // Consumes the character when it is the one given.
  bool Take(char c) {
    if (AtEnd() || letters_[pos_] != c) return false;
    ++pos_;
    return true;
  }

  bool AtNumber() const { return !AtEnd() && letters_[pos_] >= '0' && letters_[pos_] <= '9'; }

  // A number that must lie in low..high.
  int Number(int low, int high) {
    if (!AtNumber()) Fail();
    long value = 0;
    while (AtNumber()) value = std::min(value * 10 + (letters_[pos_++] - '0'), 1000000L);
    if (value < low || value > high) Fail();
    return static_cast<int>(value);
  }

  int Dots() {
    int dots = 0;
    while (Take('.')) ++dots;
    return dots;
  }

  [[noreturn]] void Fail() const { FatalError(kIllegalFunctionCall, text_); }

 private:
  const std::string& text_;
  std::string letters_;
  std::size_t pos_ = 0;
};

// 96,000 / (tempo x length) units of 1/400 s, each dot adding half again.
int NoteUnits(TuneReader& tune, int length, int dots) {
  double whole = 96000.0;
  for (int d = 0; d < dots; ++d) whole *= 1.5;
  const double units = std::floor(whole / (static_cast<double>(player.tempo) * length));
  if (units > kLongestUnits) tune.Fail();
  return static_cast<int>(units);
}

void QueueNote(int hertz, int units) {
  switch (player.articulation) {
    case Articulation::kNormal:
      tuneNotes.push_back({hertz, std::max(1, units * 7 / 8), units / 8});
      break;
    case Articulation::kLegato:
      tuneNotes.push_back({hertz, units, 0});
      break;
    case Articulation::kStaccato:
      tuneNotes.push_back({hertz, std::max(1, units * 3 / 4), units / 4});
      break;
  }
}

// Note 1..84, or 0 for a rest, with its own length and dots.
void PlayNote(TuneReader& tune, int note, int length, int dots) {
  const int units = NoteUnits(tune, length, dots);
  if (note == 0) {
    tuneNotes.push_back({0, 0, units});
    return;
  }
  QueueNote(NoteHertz((note - 1) / 12, (note - 1) % 12), units);
}

void PlayLetter(TuneReader& tune, char letter) {
  int note = player.octave * 12 + kLetterStep[static_cast<std::size_t>(letter - 'A')] + 1;
  if (tune.Take('#') || tune.Take('+')) {
    ++note;
  } else if (tune.Take('-')) {
    --note;
  }
  if (note < 1 || note > kHighestNote) tune.Fail();
  const int length = tune.AtNumber() ? tune.Number(1, 64) : player.length;
  PlayNote(tune, note, length, tune.Dots());
}

void SetMode(TuneReader& tune) {
  switch (tune.Next()) {
    case 'F': player.background = false; break;
    case 'B': player.background = true; break;
    case 'N': player.articulation = Articulation::kNormal; break;
    case 'L': player.articulation = Articulation::kLegato; break;
    case 'S': player.articulation = Articulation::kStaccato; break;
    default: tune.Fail();
  }
}

}  // namespace

void PlayTune(const std::string& text) {
  tuneNotes.clear();
  TuneReader tune(text);
  while (!tune.AtEnd()) {
    const char command = tune.Next();
    if (command >= 'A' && command <= 'G') {
      PlayLetter(tune, command);
      continue;
    }
    switch (command) {
      case 'M': SetMode(tune); break;
      case 'O': player.octave = tune.Number(0, 6); break;
      case 'T': player.tempo = tune.Number(32, 255); break;
      case 'L': player.length = tune.Number(1, 64); break;
      case '>': player.octave = std::min(player.octave + 1, 6); break;
      case '<': player.octave = std::max(player.octave - 1, 0); break;
      case 'N': {
        const int note = tune.Number(0, kHighestNote);
        PlayNote(tune, note, player.length, tune.Dots());
        break;
      }
      case 'P':
      case 'R': {
        const int length = tune.Number(1, 64);
        PlayNote(tune, 0, length, tune.Dots());
        break;
      }
      default: tune.Fail();
    }
  }
  if (!player.background || platform::TonesQueuedSeconds() <= kLatestStartSeconds) {
    for (const Tone& tone : tuneNotes) platform::QueueTone(tone.hertz, tone.soundingUnits, tone.silentUnits);
  }
  if (!player.background) platform::WaitTonesPlayed();
}

void ResetMusicPlayer() { player = MusicPlayer{}; }
