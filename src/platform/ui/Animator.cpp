#include "platform/ui/Animator.h"

namespace cp {

bool Animator::GetBool(std::string_view name) const { return GetInteger(name) != 0; }
void Animator::SetBool(std::string_view name, bool v) { SetInteger(name, v ? 1 : 0); }
int Animator::GetInteger(std::string_view name) const {
    for (auto& p : params_)
        if (p.name == name) return p.value;
    return 0;
}
void Animator::SetInteger(std::string_view name, int v) {
    for (auto& p : params_)
        if (p.name == name) {
            p.value = v;
            return;
        }
    params_.push_back({std::string(name), v});
}

}  // namespace cp
