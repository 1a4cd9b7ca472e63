/*
 * Keeps parameters in a flat list searched by name, with a value field for each kind of number and
 * one flag shared by bools and triggers. Setters go through obtain(), which makes or retypes an
 * entry; getters only look and never add one.
 */
#include "platform/media/Animator.h"

namespace engine {

Animator::Param* Animator::findParam(std::string_view name) {
    for (auto& p : params_)
        if (p.name == name) return &p;
    return nullptr;
}

// obtain() adds a name only when it is absent, so names are unique and the first match decides,
// even if its kind is wrong.
const Animator::Param* Animator::findParam(std::string_view name, Kind kind) const {
    for (auto& p : params_)
        if (p.name == name) return p.kind == kind ? &p : nullptr;
    return nullptr;
}

// The reference points into params_, and adding another parameter may move the entries, so use it
// at once, as the setters do.
Animator::Param& Animator::obtain(std::string_view name, Kind kind) {
    Param* p = findParam(name);
    if (!p) {
        params_.push_back(Param{std::string(name), kind});
        return params_.back();
    }
    // Replacing the whole entry also clears the old values: a float 2 set again as an integer 3
    // keeps no 2 in f.
    if (p->kind != kind) *p = Param{std::string(name), kind};  // the last setter decides the kind
    return *p;
}

void Animator::setInteger(std::string_view name, int v) { obtain(name, Kind::Integer).i = v; }
int Animator::getInteger(std::string_view name) const {
    const Param* p = findParam(name, Kind::Integer);
    return p ? p->i : 0;
}

void Animator::setFloat(std::string_view name, float v) { obtain(name, Kind::Float).f = v; }
float Animator::getFloat(std::string_view name) const {
    const Param* p = findParam(name, Kind::Float);
    return p ? p->f : 0.f;
}

void Animator::setBool(std::string_view name, bool v) { obtain(name, Kind::Bool).b = v; }
bool Animator::getBool(std::string_view name) const {
    const Param* p = findParam(name, Kind::Bool);
    return p && p->b;
}

void Animator::setTrigger(std::string_view name) { obtain(name, Kind::Trigger).b = true; }
void Animator::resetTrigger(std::string_view name) {
    // Resetting an unknown name or another kind does nothing; in particular it can't clear a bool.
    if (Param* p = findParam(name); p && p->kind == Kind::Trigger) p->b = false;
}
bool Animator::getTrigger(std::string_view name) const {
    const Param* p = findParam(name, Kind::Trigger);
    return p && p->b;
}
// Reads and clears in one step, so of several callers only the first gets true for one
// setTrigger().
bool Animator::consumeTrigger(std::string_view name) {
    Param* p = findParam(name);
    if (!p || p->kind != Kind::Trigger || !p->b) return false;
    p->b = false;
    return true;
}

bool Animator::hasParameter(std::string_view name) const {
    for (auto& p : params_)
        if (p.name == name) return true;
    return false;
}

void Animator::play(std::string_view state) { state_ = std::string(state); }

}  // namespace engine
