#pragma once
// The actions of a program's menu by menu code, each run with the program's
// shell: a code without an action runs nothing. Each program names its own
// table over its shell (scorer::ActionTable, registry::ActionTable).

#include <functional>
#include <map>
#include <utility>

namespace screen {

template <typename Shell>
class ActionTable {
 public:
  using Action = std::function<void(Shell&, int code)>;

  void Set(int code, Action action) { actions_[code] = std::move(action); }
  void Run(Shell& shell, int code) const {
    auto found = actions_.find(code);
    if (found != actions_.end()) found->second(shell, code);
  }
  bool Has(int code) const { return actions_.count(code) != 0; }

 private:
  std::map<int, Action> actions_;
};

}  // namespace screen
