/*
 * Each overload stores its value under the field's name in the JSON object the writer refers to. A
 * name that is set twice keeps the last value. Floats and doubles, alone or inside a vector, go
 * through num() first; the other types are stored as they come.
 */
#include "platform/core/StateWriter.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace engine {
namespace {
// JSON has no NaN or infinity; show them as null rather than break the line.
nlohmann::json num(double v) { return std::isfinite(v) ? nlohmann::json(v) : nlohmann::json(nullptr); }
}  // namespace

void StateWriter::set(std::string_view f, int v) { json_[std::string(f)] = v; }
void StateWriter::set(std::string_view f, long v) { json_[std::string(f)] = v; }
void StateWriter::set(std::string_view f, float v) { json_[std::string(f)] = num(v); }
void StateWriter::set(std::string_view f, double v) { json_[std::string(f)] = num(v); }
void StateWriter::set(std::string_view f, bool v) { json_[std::string(f)] = v; }
// A std::string may not be built from a null pointer, so null is stored as "".
void StateWriter::set(std::string_view f, const char* v) { json_[std::string(f)] = std::string(v ? v : ""); }
void StateWriter::set(std::string_view f, const std::string& v) { json_[std::string(f)] = v; }
// The braces make a JSON array, (1.5, 2) giving [1.5, 2.0]. A non-finite part turns only its own
// slot into null.
void StateWriter::set(std::string_view f, glm::vec2 v) { json_[std::string(f)] = {num(v.x), num(v.y)}; }
void StateWriter::set(std::string_view f, glm::vec3 v) { json_[std::string(f)] = {num(v.x), num(v.y), num(v.z)}; }
void StateWriter::set(std::string_view f, const std::vector<std::string>& v) { json_[std::string(f)] = v; }
void StateWriter::set(std::string_view f, const std::vector<int>& v) { json_[std::string(f)] = v; }

}  // namespace engine
