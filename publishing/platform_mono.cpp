/*
 * Switches web objects off, then Android objects on, skipping unset references.
 */
#include "publishing/platform_mono.h"

namespace ORN {

void PlatformMono::Apply() {
    if (WebGLGO) WebGLGO->SetActive(false);
    if (AndroidGO) AndroidGO->SetActive(true);
}

}  // namespace ORN
