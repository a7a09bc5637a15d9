// The error raised for bad content: it names the file, the object path, the
// component and the field, so a broken scene or settings file is easy to mend.
#pragma once
#include <stdexcept>
#include <string>

namespace cr {

struct ContentLocation {
  std::string file;
  std::string objectPath;
  std::string component;
  std::string field;
};

class ContentError : public std::runtime_error {
 public:
  ContentError(const ContentLocation& where, const std::string& what)
      : std::runtime_error(format(where, what)), where_(where) {}
  const ContentLocation& where() const { return where_; }

  static std::string format(const ContentLocation& w, const std::string& what) {
    std::string s = w.file.empty() ? std::string("content") : w.file;
    if (!w.objectPath.empty()) s += ": object '" + w.objectPath + "'";
    if (!w.component.empty()) s += ", component '" + w.component + "'";
    if (!w.field.empty()) s += ", field '" + w.field + "'";
    return s + ": " + what;
  }

 private:
  ContentLocation where_;
};

}  // namespace cr
