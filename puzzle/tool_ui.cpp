/*
 * Switches a tool button between its two badges by the charge count; a reference that is unset is
 * skipped.
 */
#include "puzzle/tool_ui.h"

#include <charconv>

#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace capy {

void ToolUI::UpdateUI(int count) {
    const bool hasCharge = count > 0;
    if (eng::GameObject* o = countImage.get()) o->SetActive(hasCharge);
    if (eng::GameObject* o = adImage.get()) o->SetActive(!hasCharge);
    if (eng::Text* label = countText.get()) {
        // to_chars writes no terminator, so the length comes from end. The longest 32-bit int,
        // -2147483648, takes 11 chars.
        char digits[12];
        const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, count);
        label->SetText(std::string_view(digits, static_cast<size_t>(end - digits)));
    }
}

std::shared_ptr<eng::Sprite> ToolUI::GetImage() const {
    const eng::Image* image = toolImage.get();
    return image ? image->sprite() : nullptr;
}

}  // namespace capy
