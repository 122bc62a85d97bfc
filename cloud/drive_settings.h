#pragma once

#include <string>

#include "platform/http/maker_hosts.h"

// The cloud drives' settings of the build: the maker's app registrations, the providers'
// addresses and the roots the drive clients trust. Tests hand the clients their own.
namespace brimlode::cloud {

std::string buildDropboxAppKey();
std::string buildDropboxApiBase();
std::string buildDropboxContentBase();
std::string buildDropboxAuthorizeBase();
std::string buildGoogleClientId();
std::string buildGoogleAuthorizeBase();
std::string buildGoogleTokenBase();
std::string buildGoogleRevokeBase();
std::string buildGoogleDriveBase();
std::string buildGoogleUploadBase();
std::string buildMicrosoftClientId();
std::string buildMicrosoftLoginBase();
std::string buildMicrosoftGraphBase();
// PEM roots in place of the system's; empty: the system's roots.
std::string buildDriveRootCertificatesPem();

struct DropboxSettings {
  std::string appKey = buildDropboxAppKey();
  // "https://" + host, without a final "/".
  std::string apiBase = buildDropboxApiBase();
  std::string contentBase = buildDropboxContentBase();
  std::string authorizeBase = buildDropboxAuthorizeBase();
};

struct GoogleDriveSettings {
  std::string clientId = buildGoogleClientId();
  std::string authorizeBase = buildGoogleAuthorizeBase();
  std::string tokenBase = buildGoogleTokenBase();
  std::string revokeBase = buildGoogleRevokeBase();
  // The Drive API lies under driveBase + "/drive/v3", its uploads under uploadBase +
  // "/upload/drive/v3".
  std::string driveBase = buildGoogleDriveBase();
  std::string uploadBase = buildGoogleUploadBase();
};

struct OneDriveSettings {
  std::string clientId = buildMicrosoftClientId();
  std::string loginBase = buildMicrosoftLoginBase();
  std::string graphBase = buildMicrosoftGraphBase();
};

// What the sync service hands the drive clients it makes.
struct CloudDriveSettings {
  // The host of the relay pages that pass a provider's redirect on to the program: the cloud
  // API's host.
  std::string relayHost = platform::cloudApiHost();
  std::string rootCertificatesPem = buildDriveRootCertificatesPem();
  DropboxSettings dropbox{};
  GoogleDriveSettings googleDrive{};
  OneDriveSettings oneDrive{};
};

}  // namespace brimlode::cloud
