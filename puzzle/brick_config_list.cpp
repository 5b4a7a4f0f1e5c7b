/*
 * Keeps configs and paths as parallel arrays and fills a config from its path on first access.
 */
#include "puzzle/brick_config_list.h"

#include "engine/resources/resources.h"
#include "puzzle/brick_config.h"

namespace capy {

BrickConfigList BrickConfigList::FromPaths(std::vector<std::string> paths) {
    BrickConfigList list;
    // Sized before the move below, which takes the contents of paths.
    list.configs_.resize(paths.size());
    list.paths_ = std::move(paths);
    return list;
}

void BrickConfigList::clear() {
    configs_.clear();
    paths_.clear();
}

std::shared_ptr<BrickConfig>& BrickConfigList::operator[](size_t i) {
    std::shared_ptr<BrickConfig>& entry = configs_[i];
    if (!entry && i < paths_.size() && !paths_[i].empty()) {
        entry = eng::Resources::Load<BrickConfig>(paths_[i]);
        if (!entry) entry = BrickConfig::Unreadable(paths_[i]);
        // A cleared path is not loaded again, even if a caller resets the entry.
        paths_[i].clear();
    }
    return entry;
}

}  // namespace capy
