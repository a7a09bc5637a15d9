/*
 * Turns engine events into trace lines. The listeners that attach() registers all end in write(),
 * which formats the line, flushes it and keeps the first failure in failure_; from then on it
 * returns at once. Those listeners hold this object's address, so it has to outlive them.
 */
#include "app/Trace.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"

namespace cr::app {

// The backslash is doubled too, so a two-character \n already in the text comes out as \\n and
// stays distinct from a real line break.
std::string escapeTraceText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\t') out += "\\t";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '\\') out += "\\\\";
    else out += c;
  }
  return out;
}

bool Trace::open(const std::string& path, std::string& error) {
  path_ = path;
  out_.open(path, std::ios::trunc);
  if (!out_) {
    error = "cannot write the trace file " + path;
    return false;
  }
  return true;
}

void Trace::write(const Engine& e, const char* kind, const std::string& text) {
  if (!out_.is_open() || !failure_.empty()) return;
  char t[32];
  std::snprintf(t, sizeof t, "%.3f", e.time().time);
  // Cleared so that an error left by some earlier call is not reported as the reason for this
  // failure.
  errno = 0;
  out_ << e.time().frameCount << '\t' << t << '\t' << kind << '\t' << escapeTraceText(text) << '\n' << std::flush;
  if (out_) return;
  failure_ = "cannot write the trace file " + path_ + ": " + (errno ? std::strerror(errno) : "write failed");
  if (onFailure_) onFailure_(failure_);
}

void Trace::attach(Engine& e) {
  e.log().addListener([this, &e](const LogLine& l) {
    write(e, l.level == LogLevel::Error ? "error" : l.level == LogLevel::Warning ? "warning" : "log", l.text);
  });
  e.addSceneLoadedListener([this, &e](const std::string& name) { write(e, "scene", name); });
  e.addReportListener([this, &e](const std::string& kind, const std::string& text) { write(e, kind.c_str(), text); });
  e.audio().addListener([this, &e](const SoundEvent& s) {
    // A play is the object's name; a stop that silenced a sounding voice adds "<name> stopped".
    if (s.kind == SoundEvent::Play) write(e, "sound", s.object);
    else if (s.kind == SoundEvent::Stop && s.silenced) write(e, "sound", s.object + " stopped");
  });
}

}  // namespace cr::app
