/*
 * Asks the server for the newest version and downloads its installer with a running SHA-256.
 * checkForUpdate reports failure as an empty result, whereas download throws, so its callers must
 * catch. The body is streamed through Download::take into a private file, and the file is kept
 * after status, closing and digest have all passed. The folder recorded in madeFolders_ at the end
 * is what later allows install() to run the file.
 */
#include "bridge/update_service.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "bridge/update_files.h"

namespace brimlode::bridge {
namespace {

using nlohmann::json;

constexpr std::chrono::milliseconds kCheckLimit{10'000};
constexpr size_t kLongestVersionAnswer = 1024 * 1024;
// The whole download may take long on a slow line: the limit only ends a connection that died.
constexpr std::chrono::milliseconds kDownloadLimit{60 * 60 * 1000};
constexpr size_t kLargestInstaller = size_t{1} << 30;

// A missing key and a value of another type both give "", so callers need a single test.
std::string textOf(const json& object, const char* key) {
  auto found = object.find(key);
  return found != object.end() && found->is_string() ? found->get<std::string>() : "";
}

std::optional<UpdateInfo> infoOf(const platform::HttpResponse& response,
                                 const std::string& currentVersion) {
  if (response.status != 200) return std::nullopt;
  // With exceptions switched off, malformed JSON gives a discarded value, which the object test
  // below rejects.
  json answer = json::parse(response.bodyText(), nullptr, false);
  if (!answer.is_object()) return std::nullopt;
  std::string latest = textOf(answer, "version");
  if (latest.empty()) return std::nullopt;
  UpdateInfo info{.currentVersion = currentVersion,
                  .latestVersion = latest,
                  .releaseNotes = textOf(answer, "releaseNotes")};
  auto linux = answer.find("linux");
  if (linux != answer.end() && linux->is_object()) {
    info.downloadUrl = textOf(*linux, "run");
    auto digest = linux->find("runSha256");
    // A missing digest stays empty here and does not hide the offer; download() is where it is
    // refused.
    if (digest != linux->end() && digest->is_string()) info.sha256 = digest->get<std::string>();
  }
  // From "1.9.0" to "1.10.0" compareVersions gives -1, so the update is offered, provided that the
  // answer also held a download URL.
  info.available =
      compareVersions(info.currentVersion, info.latestVersion) < 0 && !info.downloadUrl.empty();
  return info;
}

// A SHA-256 has 32 bytes and therefore 64 hex digits; upper and lower case both pass.
bool isHexDigest(const std::optional<std::string>& digest) {
  return digest && digest->size() == 64 &&
         std::all_of(digest->begin(), digest->end(), [](char c) { return g_ascii_isxdigit(c); });
}

// The URL's last path segment, decoded, or "" when there is none; throws for a URL that is not
// https.
std::string lastSegmentOfHttpsUrl(const std::string& url) {
  // Escapes are kept while parsing, so that an encoded slash is not taken for a separator when the
  // last segment is cut off.
  GUri* uri = g_uri_parse(url.c_str(), G_URI_FLAGS_ENCODED, nullptr);
  bool https = uri != nullptr && g_ascii_strcasecmp(g_uri_get_scheme(uri), "https") == 0;
  if (!https) {
    if (uri != nullptr) g_uri_unref(uri);
    throw UpdateError("Refusing non-HTTPS update URL");
  }
  // Copied before the unref, because the returned string belongs to the GUri.
  std::string path = g_uri_get_path(uri);
  g_uri_unref(uri);
  std::string segment = path.substr(path.rfind('/') + 1);
  // "/rel/My%20Setup.run" yields "My Setup.run", which the caller sanitises to "My_Setup.run". An
  // escaped slash or a broken escape gives null, and the segment is then used undecoded.
  char* decoded = g_uri_unescape_string(segment.c_str(), "/");
  if (decoded == nullptr) return segment;
  std::string text = decoded;
  g_free(decoded);
  return text;
}

std::string hexOf(const unsigned char* bytes, unsigned length) {
  std::string hex;
  for (unsigned i = 0; i < length; ++i) hex += fmt::format("{:02x}", bytes[i]);
  return hex;
}

// The file being written and its digest so far.
struct Download {
  PrivateInstallerFile file;
  // May be null when allocation fails; download() tests it before the first use, and freeing null
  // does nothing.
  EVP_MD_CTX* digest = EVP_MD_CTX_new();
  std::function<void(double)> onProgress;
  uint64_t received = 0;
  // Tells a refusal by take() apart from a connection failure, so that download() can pick the
  // fitting message.
  bool failed = false;

  ~Download() { EVP_MD_CTX_free(digest); }

  bool take(const platform::HttpBodyChunk& chunk) {
    if (chunk.status != 200) return true;  // the body of an error answer is dropped
    // Counted before writing, so a chunk that goes over the limit does not reach the file. With a
    // declared length of 1000, 900 bytes received and a chunk of 200, the sum 1100 is refused. A
    // negative length means none is known, and then just the fixed limit applies.
    received += chunk.bytes.size();
    bool tooLong =
        received > kLargestInstaller ||
        (chunk.contentLength >= 0 && received > static_cast<uint64_t>(chunk.contentLength));
    if (tooLong || !file.write(chunk.bytes) ||
        EVP_DigestUpdate(digest, chunk.bytes.data(), chunk.bytes.size()) != 1) {
      failed = true;
      return false;
    }
    // Without a known length there is no fraction to report; the test also rules out dividing by
    // zero.
    if (chunk.contentLength > 0 && onProgress) {
      onProgress(static_cast<double>(received) / static_cast<double>(chunk.contentLength));
    }
    return true;
  }

  // Call it once, after the last chunk: finalising ends the digest context.
  std::string finish() {
    unsigned char bytes[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    if (EVP_DigestFinal_ex(digest, bytes, &length) != 1) throw UpdateError("SHA-256 failed");
    return hexOf(bytes, length);
  }
};

}  // namespace

platform::Task<std::optional<UpdateInfo>> UpdateService::checkForUpdate() {
  try {
    std::unique_ptr<platform::HttpClient> client = deps_.createClient();
    platform::HttpRequest request{.url = deps_.apiBase + "/version",
                                  .headers = {{"Accept", "application/json"}},
                                  .timeLimit = kCheckLimit,
                                  .maxBodyBytes = kLongestVersionAnswer};
    platform::HttpResponse response = co_await client->send(std::move(request));
    client->close();
    co_return infoOf(response, deps_.currentAppVersion());
  } catch (const std::exception&) {
    co_return std::nullopt;
  }
}

platform::Task<DownloadedInstaller> UpdateService::download(
    UpdateInfo info, std::function<void(double)> onProgress) {
  // URL and digest are checked before a file is created or a request sent, so a refused offer
  // leaves nothing behind.
  if (!info.available || info.downloadUrl.empty()) throw UpdateError("No update to download");
  std::string segment = lastSegmentOfHttpsUrl(info.downloadUrl);
  if (!isHexDigest(info.sha256)) throw UpdateError(std::string(kMissingDigestText));
  std::string expected = g_ascii_strdown(info.sha256->c_str(), -1);
  std::string name = sanitizeInstallerFileName(segment.empty() ? "brimlode-installer" : segment);

  // From here on, an exception destroys this object, and with it the partial file and its folder.
  Download download{.file = PrivateInstallerFile::create(deps_.temporaryDirectory(), name),
                    .onProgress = std::move(onProgress)};
  if (download.digest == nullptr ||
      EVP_DigestInit_ex(download.digest, EVP_sha256(), nullptr) != 1) {
    throw UpdateError("SHA-256 failed");
  }
  std::unique_ptr<platform::HttpClient> client = deps_.createClient();
  std::exception_ptr failure;
  platform::HttpResponse response;
  try {
    platform::HttpRequest request{.url = info.downloadUrl,
                                  .timeLimit = kDownloadLimit,
                                  .bodySink = [&download](const platform::HttpBodyChunk& chunk) {
                                    return download.take(chunk);
                                  }};
    response = co_await client->send(std::move(request));
  } catch (...) {
    // The exception is held back so that the client is closed on success and failure alike.
    failure = std::current_exception();
  }
  client->close();
  if (failure) {
    if (download.failed) throw UpdateError("Download failed: the body was too long or not written");
    std::rethrow_exception(failure);
  }
  if (response.status != 200) {
    throw UpdateError(fmt::format("Download failed: HTTP {}", response.status));
  }
  // Closed before the file is handed on: Linux refuses to execute a file that is still open for
  // writing.
  if (!download.file.close()) throw UpdateError("Download failed: the file could not be written");
  std::string got = download.finish();
  // Both sides are lower-case hex by now, so comparing the text is enough.
  if (got != expected) {
    throw UpdateError("SHA-256 mismatch: expected " + *info.sha256 + ", got " + got);
  }
  DownloadedInstaller installer = download.file.keep(got);
  madeFolders_.insert(installer.folder);
  // Reports completion even when the length was unknown and no earlier fraction was sent.
  if (download.onProgress) download.onProgress(1.0);
  co_return installer;
}

}  // namespace brimlode::bridge
