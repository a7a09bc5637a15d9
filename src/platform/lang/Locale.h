// Which of the game's languages a device asks for. Desktops name theirs in the
// locale environment (LANGUAGE, a colon list, comes first; then the first set of
// LC_ALL, LC_MESSAGES and LANG: "pt_BR.UTF-8"); browsers in navigator.languages
// ("pt-BR", "uk"). Each tag is matched to a table: the language with its region
// first ("pt-BR"), then the language alone ("de-AT" finds "de"; "pt" finds the
// only Portuguese there is, "pt-BR"). "C" and "POSIX" ask for nothing.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace cr::lang {

// The tags the desktop's locale environment names, most wanted first; `env`
// reads a variable (nullptr or "" when it is not set).
std::vector<std::string> desktopLanguages(const std::function<const char*(const char*)>& env);

// The first of `wanted` that one of `available` (table codes) answers, by the
// rules above; nothing when none does.
std::optional<std::string> match(const std::vector<std::string>& wanted, const std::vector<std::string>& available);

// A tag in the tables' spelling: "pt_BR.UTF-8@euro" gives "pt-BR", "EN" gives "en".
std::string normalise(const std::string& tag);

}  // namespace cr::lang
