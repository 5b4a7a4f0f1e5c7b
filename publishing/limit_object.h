#pragma once
// LimitObject: hides its own scene object under the ad limits, checked once when it first becomes
// active, in this order: a blocked (or still unknown) location, working time, the ad date limit, the
// treasure date limit, each only when its switch is on. Without a running limit strategy the two
// date checks are skipped.
#include "engine/core/component.h"

namespace ORN::ADFrame {

class LimitObject : public eng::Component {
  public:
    bool useLocationLimit = false;     // "地区屏蔽"
    bool useWorkingTimeLimit = false;  // "工作时间屏蔽"
    bool useTimeLimit = false;         // "时间屏蔽"
    bool useTreasureLimit = false;     // "宝箱屏蔽"

    void Start() override;
};

}  // namespace ORN::ADFrame
