#pragma once

#include "platform/network_error.h"

// The failures of a request that got no answer. Each is a NetworkError, so that screens tell the
// user to check the connection; the retries of the cloud client tell them apart by type. A request
// whose time limit passes ends with NetworkTimeoutError ("TimeoutException").
namespace brimlode::platform {

// No connection could be made, or it broke off before the answer was in.
class SocketException final : public NetworkError {
 public:
  using NetworkError::NetworkError;
  std::string typeName() const override { return "SocketException"; }
};

// The request could not be carried out for another reason: a URL the client cannot use, an answer
// it cannot read, or the client closed while the request was in flight.
class ClientException final : public NetworkError {
 public:
  using NetworkError::NetworkError;
  std::string typeName() const override { return "ClientException"; }
};

// The TLS handshake failed: the server's certificate was refused or the peer spoke no usable TLS.
class HandshakeException final : public NetworkError {
 public:
  using NetworkError::NetworkError;
  std::string typeName() const override { return "HandshakeException"; }
};

}  // namespace brimlode::platform
