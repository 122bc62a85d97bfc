#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "core/records/enumerations.h"
#include "platform/brimlode_exception.h"

namespace brimlode::core {

// A type name given as a template argument, so that each plain exception is a type of its own.
template <size_t N>
struct ExceptionName {
  constexpr ExceptionName(const char (&text)[N]) { std::copy_n(text, N, chars); }
  constexpr std::string_view view() const { return std::string_view(chars, N - 1); }
  char chars[N];
};

// An exception that carries only its message; text form "<type name>: <message>".
template <ExceptionName Name>
class MessageException : public platform::BrimlodeException {
 public:
  using BrimlodeException::BrimlodeException;
  std::string typeName() const override { return std::string(Name.view()); }
};

using VaultServiceException = MessageException<"VaultServiceException">;
using VaultCryptoException = MessageException<"VaultCryptoException">;
using LocalStorageException = MessageException<"LocalStorageException">;
using AutofillException = MessageException<"AutofillException">;
using CsvReadException = MessageException<"CsvReadException">;
using CsvImportException = MessageException<"CsvImportException">;
using KdbxImportException = MessageException<"KdbxImportException">;
using PasswordGeneratorException = MessageException<"PasswordGeneratorException">;
using PellixCloudException = MessageException<"PellixCloudException">;
using PellixCloudAccessRevokedException = MessageException<"PellixCloudAccessRevokedException">;
using DropboxSyncException = MessageException<"DropboxSyncException">;
using OneDriveSyncException = MessageException<"OneDriveSyncException">;
using GDriveSyncException = MessageException<"GDriveSyncException">;
using EmergencyServiceException = MessageException<"EmergencyServiceException">;

// A transport failure of the emergency API: a kind of EmergencyServiceException, so that callers
// that catch the service's failures catch it too.
class EmergencyNetworkException : public EmergencyServiceException {
 public:
  using EmergencyServiceException::EmergencyServiceException;
  std::string typeName() const override { return "EmergencyNetworkException"; }
};

// Argon2id key derivation failed; the reason is not part of the text form.
class KeyDerivationException : public platform::BrimlodeException {
 public:
  KeyDerivationException(std::string message, KeyDerivationErrorReason reason)
      : BrimlodeException(std::move(message)), reason_(reason) {}
  std::string typeName() const override { return "KeyDerivationException"; }
  KeyDerivationErrorReason reason() const { return reason_; }

 private:
  KeyDerivationErrorReason reason_;
};

// Local authentication failed.
class BiometricException : public platform::BrimlodeException {
 public:
  BiometricException(std::string message, BiometricErrorType type)
      : BrimlodeException(std::move(message)), type_(type) {}
  std::string typeName() const override { return "BiometricException"; }
  BiometricErrorType type() const { return type_; }

 private:
  BiometricErrorType type_;
};

// The cloud API answered with an error status; text form "SyncApiException(409): <message>".
class SyncApiException : public platform::BrimlodeException {
 public:
  SyncApiException(std::string message, int statusCode)
      : BrimlodeException(std::move(message)), statusCode_(statusCode) {}
  std::string typeName() const override { return "SyncApiException"; }
  std::string toString() const override {
    return "SyncApiException(" + std::to_string(statusCode_) + "): " + message();
  }
  int statusCode() const { return statusCode_; }

 private:
  int statusCode_;
};

// An upload lost against a newer server version; carries the server's last-modification value
// as received.
class PellixCloudConflictException : public platform::BrimlodeException {
 public:
  PellixCloudConflictException(std::string message, std::string serverLastModified)
      : BrimlodeException(std::move(message)), serverLastModified_(std::move(serverLastModified)) {}
  std::string typeName() const override { return "PellixCloudConflictException"; }
  std::string toString() const override {
    return typeName() + ": " + message() + " (serverLastModified=" + serverLastModified_ + ")";
  }
  const std::string& serverLastModified() const { return serverLastModified_; }

 private:
  std::string serverLastModified_;
};

// An upload refused because a key rotation is overdue; the text form is the bare type name.
class PellixCloudKeyRotationOverdueException : public platform::BrimlodeException {
 public:
  explicit PellixCloudKeyRotationOverdueException(std::string message = {})
      : BrimlodeException(std::move(message)) {}
  std::string typeName() const override { return "PellixCloudKeyRotationOverdueException"; }
  std::string toString() const override { return typeName(); }
};

// The encrypted emergency key pair could not be used; text form
// "EmergencyKeypairException(<kind name>): <message>".
class EmergencyKeypairException : public platform::BrimlodeException {
 public:
  EmergencyKeypairException(std::string message, EmergencyKeypairError kind)
      : BrimlodeException(std::move(message)), kind_(kind) {}
  std::string typeName() const override { return "EmergencyKeypairException"; }
  std::string toString() const override {
    return typeName() + "(" + std::string(enumName(kind_)) + "): " + message();
  }
  EmergencyKeypairError kind() const { return kind_; }

 private:
  EmergencyKeypairError kind_;
};

}  // namespace brimlode::core
