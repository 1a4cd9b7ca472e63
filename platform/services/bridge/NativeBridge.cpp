/*
 * Looks up native operations by class and operation name and runs them at once, while messages in
 * the other direction wait in a queue until beforeFrame(). Calls pass through a NativeClassHandle,
 * which logs them and keeps the open-handle count.
 */
#include "platform/services/bridge/NativeBridge.h"

#include "platform/core/GameObject.h"

namespace engine {

// Registering a name again replaces its whole set of operations; nothing is merged.
void NativeBridge::registerClass(const std::string& className,
                                 std::unordered_map<std::string, StaticOperation> operations) {
    classes_[className] = std::move(operations);
}

bool NativeBridge::hasClass(std::string_view className) const { return classes_.count(std::string(className)) != 0; }

std::string NativeBridge::callStatic(std::string_view className, std::string_view operation, const Args& args) {
    NativeClassHandle handle(*this, std::string(className));
    return handle.callStatic(operation, args);
}

void NativeBridge::sendMessage(std::string receiver, std::string operation, std::string argument) {
    messages_.push_back({std::move(receiver), std::move(operation), std::move(argument)});
}

void NativeBridge::beforeFrame() {
    if (messages_.empty()) return;
    // The queue is emptied before delivery, so a message sent by a receiver waits for the next
    // frame and cannot disturb this loop. Messages whose receiver is not found are dropped.
    auto batch = std::move(messages_);
    messages_.clear();
    for (auto& m : batch)
        if (GameObject* o = engine_.find(m.receiver)) o->sendMessage(m.operation, Value(m.argument));
}

NativeClassHandle::NativeClassHandle(NativeBridge& bridge, std::string className)
    : bridge_(bridge), className_(std::move(className)) {
    ++bridge_.openHandles_;
}

NativeClassHandle::~NativeClassHandle() { --bridge_.openHandles_; }

std::string NativeClassHandle::callStatic(std::string_view operation, const NativeBridge::Args& args) {
    // Logged before the lookup, so failed calls appear in calls() too.
    bridge_.calls_.push_back({className_, std::string(operation), args});
    auto cls = bridge_.classes_.find(className_);
    if (cls == bridge_.classes_.end()) return "no native class " + className_;
    auto op = cls->second.find(std::string(operation));
    if (op == cls->second.end()) return "no operation " + std::string(operation) + " on " + className_;
    return op->second(args);
}

}  // namespace engine
