/*
 * Wraps pugixml so that callers get light element handles and never see its types. XmlDocument
 * owns the parsed tree through Impl, and parse either fills that tree or leaves it empty. root
 * gives the first handle, and child walks down from there. Each handle method rebuilds a
 * pugi::xml_node from the stored pointer after checking it is set, which is why a chain of lookups
 * may run past a missing element.
 */
#include "platform/xml/XmlDocument.h"

#include <pugixml.hpp>

namespace engine {

namespace {
// pugixml looks names up by C string; a name with a NUL in it cannot match.
std::string key(std::string_view s) { return std::string(s); }
}  // namespace

std::string XmlElement::name() const { return valid() ? pugi::xml_node(node_).name() : ""; }

XmlElement XmlElement::child(std::string_view name) const {
    if (!valid()) return {};
    // When no child matches, pugixml returns a null node whose internal object is null, so the
    // result is an invalid handle.
    return XmlElement(pugi::xml_node(node_).child(key(name).c_str()).internal_object());
}

bool XmlElement::hasAttribute(std::string_view name) const {
    return valid() && pugi::xml_node(node_).attribute(key(name).c_str());
}

std::optional<std::string> XmlElement::attribute(std::string_view name) const {
    if (!valid()) return std::nullopt;
    pugi::xml_attribute a = pugi::xml_node(node_).attribute(key(name).c_str());
    // An attribute written as a="" is present and gives an empty string; only a missing one gives
    // nullopt.
    if (!a) return std::nullopt;
    return std::string(a.value());
}

struct XmlDocument::Impl {
    pugi::xml_document doc;
};

XmlDocument::XmlDocument() : impl_(std::make_unique<Impl>()) {}
XmlDocument::~XmlDocument() = default;
XmlDocument::XmlDocument(XmlDocument&&) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&&) noexcept = default;

bool XmlDocument::parse(std::string_view text, std::string* error) {
    pugi::xml_parse_result r = impl_->doc.load_buffer(text.data(), text.size(), pugi::parse_default,
                                                      pugi::encoding_utf8);
    if (r) {
        // pugixml takes several top elements; a document has one.
        int tops = 0;
        for (pugi::xml_node n = impl_->doc.first_child(); n; n = n.next_sibling())
            if (n.type() == pugi::node_element && ++tops == 2) {
                if (error) *error = "a second top element <" + std::string(n.name()) + "> at offset " +
                                    std::to_string(n.offset_debug());
                // Empties the tree, so root finds nothing after a refusal.
                impl_->doc.reset();
                return false;
            }
        return true;
    }
    if (error) *error = std::string(r.description()) + " at offset " + std::to_string(r.offset);
    impl_->doc.reset();
    return false;
}

XmlElement XmlDocument::root(std::string_view name) const {
    pugi::xml_node top = impl_->doc.document_element();
    if (!top || key(name) != top.name()) return {};
    return XmlElement(top.internal_object());
}

}  // namespace engine
