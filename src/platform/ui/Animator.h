#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"

namespace cp {

/// Animation state machine parameters. The front end reads them to pose gates, panels and signs.
class Animator : public Component {
public:
    using Registry = Animator;
    bool GetBool(std::string_view name) const;
    void SetBool(std::string_view name, bool v);
    int GetInteger(std::string_view name) const;
    void SetInteger(std::string_view name, int v);
    /// The slot of parameter `name`, added as 0 when new. Slots never move, so a component that
    /// reads a parameter every frame looks its name up once.
    int Slot(std::string_view name);
    bool GetBool(int slot) const { return params_[static_cast<size_t>(slot)].value != 0; }

private:
    struct Param {
        std::string name;
        int value;
    };
    std::vector<Param> params_;
};

}  // namespace cp
