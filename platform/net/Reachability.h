#pragma once
// Whether the system has a way out to a network, read from its interfaces
// (no request is made): an interface that is up and running, is not the
// loopback and carries an IPv4 or IPv6 address.
namespace engine {

bool systemReportsOnline();

}  // namespace engine
