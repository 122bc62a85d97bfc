/*
 * Parses the decrypted XML and fills the database tree from it. readKdbxXml first replaces the
 * protected values in the parsed document by their clear text, then readGroup and readEntry copy
 * names, strings and times out of it. That order matters, since the copying functions do no
 * decoding. Missing elements mostly read as empty text, but a missing root group is an error.
 */
#include "data_tools/kdbx/kdbx_xml.h"

#include <openssl/crypto.h>

#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <pugixml.hpp>

#include "platform/base64.h"
#include "platform/date_time.h"

namespace brimlode::data_tools::kdbx {

namespace {

// Seconds from 0001-01-01 to 1970-01-01.
constexpr int64_t kSecondsBeforeUnixEpoch = 62'135'596'800;

[[noreturn]] void badXml() { throw KdbxDamagedError("XML-Inhalt fehlerhaft."); }

bool isTrue(const pugi::xml_attribute& attribute) {
  // The match is exact: "true" or a missing attribute counts as unprotected.
  return attribute && std::strcmp(attribute.value(), "True") == 0;
}

// Decodes every protected value in document order, each in place as its clear text.
void unprotectValues(pugi::xml_node root, const InnerStreamApply& unprotect) {
  // Iterative pre-order walk: the document's depth is not trusted.
  pugi::xml_node node = root.first_child();
  while (node) {
    // Looks at all Value elements, also those in old entry versions that readEntry does not copy.
    // They use up keystream too, and leaving one out would garble the values after it.
    if (node.type() == pugi::node_element && std::strcmp(node.name(), "Value") == 0 &&
        isTrue(node.attribute("Protected"))) {
      std::vector<uint8_t> bytes;
      try {
        bytes = platform::base64Decode(node.text().get());
      } catch (const std::exception&) {
        badXml();
      }
      unprotect(bytes);
      std::string clear(bytes.begin(), bytes.end());
      // Neither the vector nor the string cleans its memory when freed.
      OPENSSL_cleanse(bytes.data(), bytes.size());
      node.text().set(clear.c_str());
      OPENSSL_cleanse(clear.data(), clear.size());
    }
    if (node.first_child()) {
      node = node.first_child();
      continue;
    }
    while (node && !node.next_sibling() && node != root) node = node.parent();
    // Back at the root the walk is over; going on would visit siblings outside the subtree.
    if (!node || node == root) break;
    node = node.next_sibling();
  }
}

KdbxEntry readEntry(const pugi::xml_node& element) {
  KdbxEntry entry;
  // pugixml returns a null node for a missing child and "" as its text, so absent fields need no
  // tests.
  entry.uuid = element.child("UUID").text().get();
  for (const pugi::xml_node& field : element.children("String")) {
    pugi::xml_node value = field.child("Value");
    entry.strings.emplace_back(field.child("Key").text().get(), value.text().get(),
                               isTrue(value.attribute("Protected")));
  }
  pugi::xml_node times = element.child("Times");
  entry.creationTimeMs = parseKdbxTime(times.child("CreationTime").text().get());
  entry.lastModificationTimeMs = parseKdbxTime(times.child("LastModificationTime").text().get());
  return entry;
}

void readGroup(const pugi::xml_node& element, KdbxGroup& group, int depth) {
  // Bounds the recursion. The root group has depth 1, so 1000 levels are read and level 1001 is
  // refused.
  if (depth > kMaxGroupDepth) badXml();
  group.name = element.child("Name").text().get();
  group.uuid = element.child("UUID").text().get();
  for (const pugi::xml_node& child : element.children()) {
    if (std::strcmp(child.name(), "Entry") == 0) {
      group.entries.push_back(readEntry(child));
    } else if (std::strcmp(child.name(), "Group") == 0) {
      // The new group is filled in place. The reference stays valid because the recursion appends
      // only to the child's own lists.
      readGroup(child, group.groups.emplace_back(), depth + 1);
    }
  }
}

}  // namespace

std::optional<int64_t> parseKdbxTime(std::string_view text) {
  if (text.empty()) return std::nullopt;
  // Standard base64 has no '-', so a dash marks the ISO form.
  if (text.find('-') != std::string_view::npos) {
    std::optional<platform::DateTime> time = platform::DateTime::parseIso8601(text);
    if (!time) return std::nullopt;
    return time->millisSinceEpoch();
  }
  std::vector<uint8_t> bytes;
  try {
    bytes = platform::base64Decode(text);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  if (bytes.size() != 8) return std::nullopt;
  int64_t seconds = 0;
  // Runs from the last byte to the first: 01 02 and six zeros give 0x0201 = 513. Shifting as
  // unsigned avoids signed overflow.
  for (size_t i = 8; i-- > 0;)
    seconds = static_cast<int64_t>(static_cast<uint64_t>(seconds) << 8 | bytes[i]);
  // Years up to 9999 only, so that the milliseconds cannot overflow.
  if (seconds < 0 || seconds > 400'000'000'000) return std::nullopt;
  // 62,135,596,801 stored seconds give 1000 ms; earlier dates than 1970 come out negative.
  return (seconds - kSecondsBeforeUnixEpoch) * 1000;
}

void readKdbxXml(std::span<const uint8_t> xml, const InnerStreamApply& unprotect,
                 const std::optional<std::string>& headerHashBase64, KdbxDatabase& database) {
  // The document holds the clear values in pugixml's own pages: they are wiped when freed.
  static std::once_flag wipingAllocator;
  // pugixml keeps these functions globally, so they are set once, and before the document below
  // allocates anything: a block must be freed by the partner of the function that made it.
  std::call_once(wipingAllocator, [] {
    pugi::set_memory_management_functions([](size_t size) { return std::malloc(size); },
                                          [](void* block) {
                                            if (block == nullptr) return;
                                            // The callback gets no size, so the allocator is asked
                                            // for the block's full usable length.
                                            OPENSSL_cleanse(block, malloc_usable_size(block));
                                            std::free(block);
                                          });
  });
  pugi::xml_document document;
  // By default pugixml skips a DOCTYPE silently. parse_doctype makes it a node, so that the loop
  // below can find and refuse it.
  pugi::xml_parse_result parsed = document.load_buffer(
      xml.data(), xml.size(), pugi::parse_default | pugi::parse_doctype, pugi::encoding_utf8);
  if (!parsed) badXml();
  for (const pugi::xml_node& node : document.children()) {
    if (node.type() == pugi::node_doctype) badXml();
  }
  pugi::xml_node file = document.child("KeePassFile");
  pugi::xml_node rootGroup = file.child("Root").child("Group");
  if (!rootGroup) badXml();
  unprotectValues(file, unprotect);

  pugi::xml_node meta = file.child("Meta");
  if (headerHashBase64) {
    pugi::xml_node stored = meta.child("HeaderHash");
    // A document without a stored hash is accepted; only a differing one is an error.
    if (stored && *headerHashBase64 != stored.text().get()) {
      throw KdbxDamagedError("Prüfsumme der Kopfdaten stimmt nicht.");
    }
  }
  database.recycleBinEnabled =
      std::strcmp(meta.child("RecycleBinEnabled").text().get(), "True") == 0;
  database.recycleBinUuid = meta.child("RecycleBinUUID").text().get();
  readGroup(rootGroup, database.root, 1);
}

}  // namespace brimlode::data_tools::kdbx
