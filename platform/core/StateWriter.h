/*
 * Gives components one overloaded set() for writing named values into JSON that the caller owns;
 * the results land directly in that object, with no closing step.
 */
#pragma once
// Collects the fields a component shows in the driver's `dump state`.
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

class StateWriter {
public:
    explicit StateWriter(nlohmann::json& target) : json_(target) {}
    void set(std::string_view field, int v);
    void set(std::string_view field, long v);
    void set(std::string_view field, float v);
    void set(std::string_view field, double v);
    void set(std::string_view field, bool v);
    // Needed beside the std::string overload: without it a string literal would convert to bool
    // and be stored as true.
    void set(std::string_view field, const char* v);
    void set(std::string_view field, const std::string& v);
    void set(std::string_view field, glm::vec2 v);
    void set(std::string_view field, glm::vec3 v);
    void set(std::string_view field, const std::vector<std::string>& v);
    void set(std::string_view field, const std::vector<int>& v);
    nlohmann::json& json() { return json_; }

private:
    // A reference, not a copy: the target must outlive the writer.
    nlohmann::json& json_;
};

}  // namespace engine
