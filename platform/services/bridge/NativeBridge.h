#pragma once
// Calls into native platform classes by class and operation name, and the
// messages the native side sends back to a named scene object. A platform
// class is an implementation registered under its name (on the desktop:
// in-game pages; on a phone it would be the real activity).
//
// A call goes through a handle made for it and released after it; an error
// of the call comes back to the caller as text after the release.
// Messages back are queued and delivered at the next frame boundary, by
// name to the first active object of the receiver's name.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Engine.h"

namespace engine {

class NativeBridge : public EngineSystem {
public:
    using Args = std::vector<std::string>;
    // Returns "" or the error the call raised.
    using StaticOperation = std::function<std::string(const Args&)>;

    explicit NativeBridge(Engine& engine) : engine_(engine) {}
    static NativeBridge* of(Engine& e) { return e.system<NativeBridge>(); }

    void registerClass(const std::string& className, std::unordered_map<std::string, StaticOperation> operations);
    bool hasClass(std::string_view className) const;

    // "" or the error (an unknown class or operation is one).
    std::string callStatic(std::string_view className, std::string_view operation, const Args& args);

    // Native side to game: operation(argument) on the object named receiver.
    void sendMessage(std::string receiver, std::string operation, std::string argument);
    void beforeFrame() override;

    struct Call {
        std::string className, operation;
        Args args;
    };
    // Every call of the run, in order (tests, `dump state`).
    const std::vector<Call>& calls() const { return calls_; }
    int openHandles() const { return openHandles_; }

private:
    friend class NativeClassHandle;
    Engine& engine_;
    std::unordered_map<std::string, std::unordered_map<std::string, StaticOperation>> classes_;
    struct Message {
        std::string receiver, operation, argument;
    };
    std::vector<Message> messages_;
    std::vector<Call> calls_;
    int openHandles_ = 0;
};

// One handle on a platform class for the length of a call.
class NativeClassHandle {
public:
    NativeClassHandle(NativeBridge& bridge, std::string className);
    ~NativeClassHandle();
    NativeClassHandle(const NativeClassHandle&) = delete;
    NativeClassHandle& operator=(const NativeClassHandle&) = delete;
    std::string callStatic(std::string_view operation, const NativeBridge::Args& args);

private:
    NativeBridge& bridge_;
    std::string className_;
};

}  // namespace engine
