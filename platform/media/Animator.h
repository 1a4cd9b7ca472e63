#pragma once
// The state of an animation state machine: its parameters, playback speed
// and the state the drawing layer shows. The drawing layer reads the
// parameters and turns them into poses; a trigger stays set until that layer
// (or anyone) consumes it.
//
// Parameters need no declaration: setting one makes it. Reading a name that
// was never set, or was set as another kind, gives 0 / false.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"

namespace engine {

class Animator : public Component {
public:
    enum class Kind { Integer, Float, Bool, Trigger };

    float speed = 1.f;       // playback speed; 0 holds the pose
    std::string controller;  // which set of states and clips to play; the drawing layer's matter

    void setInteger(std::string_view name, int v);
    int getInteger(std::string_view name) const;
    void setFloat(std::string_view name, float v);
    float getFloat(std::string_view name) const;
    void setBool(std::string_view name, bool v);
    bool getBool(std::string_view name) const;
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    bool getTrigger(std::string_view name) const;
    // True (and the trigger is cleared) when it was set.
    bool consumeTrigger(std::string_view name);

    bool hasParameter(std::string_view name) const;
    std::size_t parameterCount() const { return params_.size(); }

    // Jumps to a named state; the drawing layer plays it.
    void play(std::string_view state);
    const std::string& currentState() const { return state_; }

private:
    struct Param {
        std::string name;
        Kind kind;
        float f = 0;
        int i = 0;
        bool b = false;
    };
    Param* findParam(std::string_view name);
    const Param* findParam(std::string_view name, Kind kind) const;
    Param& obtain(std::string_view name, Kind kind);

    std::vector<Param> params_;
    std::string state_;
};

}  // namespace engine
