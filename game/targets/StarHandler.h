#pragma once
// A collectable star, counted as a target and gone at once when taken. It
// sits on a child of the star's root; the whole star is removed.
#include <string>

#include "platform/core/Engine.h"

namespace apex {

class StarHandler : public engine::Component {
public:
    std::string mg_TakenEffect;  // a template shown where the star was, when set
    bool mb_Taken = false;

    void ApplyDamage();

    void onCreate() override;
    const char* stateName() const override { return "StarHandler"; }
    void writeState(engine::StateWriter& w) const override;
};

}  // namespace apex
