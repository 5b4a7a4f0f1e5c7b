#pragma once
// RecordRepair: one value of a loaded record that was out of range and was put right. The lines go to
// the log one each; a repair that dropped or changed a value the player had is worth keeping the
// original text aside for, one that only removed a repeat or filled a blank is not.
#include <string>
#include <vector>

namespace capy {

struct RecordRepair {
    std::string line;               // what was wrong and what it became, without the log tag
    bool losesInformation = false;  // the replaced value is gone from the record
};

inline bool AnyLosesInformation(const std::vector<RecordRepair>& repairs) {
    for (const RecordRepair& r : repairs)
        if (r.losesInformation) return true;
    return false;
}

}  // namespace capy
