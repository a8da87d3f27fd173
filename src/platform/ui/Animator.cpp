/*
 * Keeps named integers in a list searched from the front; booleans are the same integers, with
 * non-zero read as true.
 */
#include "platform/ui/Animator.h"

namespace cp {

bool Animator::GetBool(std::string_view name) const { return GetInteger(name) != 0; }
void Animator::SetBool(std::string_view name, bool v) { SetInteger(name, v ? 1 : 0); }
int Animator::GetInteger(std::string_view name) const {
    for (auto& p : params_)
        if (p.name == name) return p.value;
    // An unknown name reads as 0 and is not added; only Slot adds entries.
    return 0;
}
void Animator::SetInteger(std::string_view name, int v) { params_[static_cast<size_t>(Slot(name))].value = v; }
int Animator::Slot(std::string_view name) {
    for (size_t i = 0; i < params_.size(); ++i)
        if (params_[i].name == name) return static_cast<int>(i);
    params_.push_back({std::string(name), 0});
    return static_cast<int>(params_.size() - 1);
}

}  // namespace cp
