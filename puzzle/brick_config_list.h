#pragma once
// The board's levels in order (entry 0 is level 1). An entry may be given as a config or as the
// resource path of its level file, which is read the first time the entry is asked for: a board
// needs one level at a time, so a scene does not parse every level file while it is built.
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace capy {

class BrickConfig;

class BrickConfigList {
  public:
    BrickConfigList() = default;
    BrickConfigList(std::initializer_list<std::shared_ptr<BrickConfig>> configs) : configs_(configs) {}
    BrickConfigList(std::vector<std::shared_ptr<BrickConfig>> configs) : configs_(std::move(configs)) {}
    // One entry per path, each read on first use (see operator[]).
    static BrickConfigList FromPaths(std::vector<std::string> paths);

    size_t size() const { return configs_.size(); }
    bool empty() const { return configs_.empty(); }
    void clear();
    // Entry `i` (i < size()). An entry known only by its path is read now; a file that cannot be read
    // gives BrickConfig::Unreadable, so the level keeps its number and playing it reports the file.
    std::shared_ptr<BrickConfig>& operator[](size_t i);

  private:
    std::vector<std::shared_ptr<BrickConfig>> configs_;
    std::vector<std::string> paths_;  // empty, or one per entry: where an unread entry comes from
};

}  // namespace capy
