#pragma once
// XML documents read from text (pugixml underneath, kept out of this header).
// Elements are light handles into their document: valid only while the
// document lives. A missing element reads as an invalid handle, a missing
// attribute as no value, so lookups chain without checks in between.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pugi {
struct xml_node_struct;
}

namespace engine {

class XmlElement {
public:
    XmlElement() = default;
    bool valid() const { return node_ != nullptr; }
    explicit operator bool() const { return valid(); }

    std::string name() const;
    // The first child element of that name; invalid when there is none.
    XmlElement child(std::string_view name) const;
    bool hasAttribute(std::string_view name) const;
    std::optional<std::string> attribute(std::string_view name) const;

private:
    friend class XmlDocument;
    explicit XmlElement(pugi::xml_node_struct* n) : node_(n) {}
    pugi::xml_node_struct* node_ = nullptr;
};

class XmlDocument {
public:
    XmlDocument();
    ~XmlDocument();
    XmlDocument(XmlDocument&&) noexcept;
    XmlDocument& operator=(XmlDocument&&) noexcept;

    // False with `error` (what went wrong and where) for text that is not
    // a well-formed document; the document is then empty.
    bool parse(std::string_view text, std::string* error = nullptr);
    // The top element when it has that name; invalid otherwise.
    XmlElement root(std::string_view name) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
