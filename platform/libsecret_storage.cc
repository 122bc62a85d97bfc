/*
 * Stores, looks up, deletes and lists secrets as coroutines over libsecret's asynchronous calls.
 * An operation on a single key checks the key, starts the call through GioAsyncCall, suspends
 * until the result is there, takes it with the matching finish function and turns a GError into
 * SecureStorageError. The schema made in the constructor ties the operations together: lookups and
 * deletions match on the same attribute that a write sets.
 */
#include "platform/libsecret_storage.h"

#include "platform/application_id.h"
#include "platform/gio_async_call.h"
#include "platform/utf8.h"

namespace brimlode::platform {

namespace {

constexpr const char* kKeyAttribute = "key";

// Decides only the wording of the message; either way the caller gets a SecureStorageError. Any
// error of the G_IO_ERROR domain counts as unreachable.
bool meansServiceUnreachable(const GError* error) {
  return error->domain == G_IO_ERROR ||
         g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
         g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER) ||
         g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND);
}

// Throws the error (taking it) as SecureStorageError when there is one.
void throwIfFailed(GError* error) {
  if (error == nullptr) return;
  std::string message = meansServiceUnreachable(error)
                            ? "Der sichere Speicher (Secret Service) ist nicht erreichbar: "
                            : "Zugriff auf den sicheren Speicher fehlgeschlagen: ";
  message += error->message;
  g_error_free(error);
  throw SecureStorageError(message);
}

// libsecret takes the key as a C string that must be UTF-8: it would cut a key at a zero byte
// (and reach another entry), and for malformed UTF-8 it warns and never completes the call.
void requireUsableKey(const std::string& key) {
  if (key.find('\0') != std::string::npos || !isValidUtf8(key)) {
    throw SecureStorageError(
        "Zugriff auf den sicheren Speicher fehlgeschlagen: ungültiger Eintragsname.");
  }
}

// Copies the secret into a SecretBytes and releases libsecret's copy.
SecretBytes takeSecretValue(SecretValue* value) {
  gsize length = 0;
  // The bytes belong to the SecretValue, so they must be copied before the reference is dropped.
  const gchar* bytes = secret_value_get(value, &length);
  SecretBytes copy(std::span(reinterpret_cast<const uint8_t*>(bytes), length));
  secret_value_unref(value);
  return copy;
}

}  // namespace

LibsecretStorage::LibsecretStorage() : LibsecretStorage(applicationId()) {}

// The variadic attribute list ends at the nullptr. With SECRET_SCHEMA_NONE the schema name is
// matched too, so an equal key under another schema stays a separate item.
LibsecretStorage::LibsecretStorage(const std::string& schemaName)
    : schema_(secret_schema_new(schemaName.c_str(), SECRET_SCHEMA_NONE, kKeyAttribute,
                                SECRET_SCHEMA_ATTRIBUTE_STRING, nullptr)) {}

LibsecretStorage::~LibsecretStorage() { secret_schema_unref(schema_); }

Task<std::optional<SecretBytes>> LibsecretStorage::read(std::string key) {
  requireUsableKey(key);
  GioAsyncCall call([&](GAsyncReadyCallback done, gpointer data) {
    secret_password_lookup(schema_, nullptr, done, data, kKeyAttribute, key.c_str(), nullptr);
  });
  GAsyncResult* result = co_await call;
  GError* error = nullptr;
  SecretValue* value = secret_password_lookup_binary_finish(result, &error);
  throwIfFailed(error);
  if (value == nullptr) co_return std::nullopt;
  co_return takeSecretValue(value);
}

Task<void> LibsecretStorage::write(std::string key, SecretBytes value) {
  requireUsableKey(key);
  std::string label = std::string(schema_->name) + ": " + key;
  // libsecret keeps its copy in non-pageable memory and wipes it when it frees it.
  SecretValue* secret = secret_value_new(reinterpret_cast<const gchar*>(value.data()),
                                         static_cast<gssize>(value.size()), "text/plain");
  // The SecretValue has its own copy by now, so this one need not linger in memory while the call
  // waits for the service.
  value.wipe();
  GioAsyncCall call([&](GAsyncReadyCallback done, gpointer data) {
    secret_password_store_binary(schema_, SECRET_COLLECTION_DEFAULT, label.c_str(), secret, nullptr,
                                 done, data, kKeyAttribute, key.c_str(), nullptr);
  });
  GAsyncResult* result = co_await call;
  // Released before the error check, because throwIfFailed may leave the coroutine.
  secret_value_unref(secret);
  GError* error = nullptr;
  secret_password_store_finish(result, &error);
  throwIfFailed(error);
}

Task<void> LibsecretStorage::remove(std::string key) {
  requireUsableKey(key);
  GioAsyncCall call([&](GAsyncReadyCallback done, gpointer data) {
    secret_password_clear(schema_, nullptr, done, data, kKeyAttribute, key.c_str(), nullptr);
  });
  GAsyncResult* result = co_await call;
  GError* error = nullptr;
  // The return value, which tells whether something was deleted, is dropped: removing a missing
  // key succeeds.
  secret_password_clear_finish(result, &error);
  throwIfFailed(error);
}

Task<std::map<std::string, SecretBytes>> LibsecretStorage::readAll() {
  // The table stays empty, which matches every item of the schema.
  GHashTable* anyKey = g_hash_table_new(g_str_hash, g_str_equal);
  GioAsyncCall call([&](GAsyncReadyCallback done, gpointer data) {
    // Without SECRET_SEARCH_ALL only one match would come back; the other two flags have locked
    // items unlocked and the secrets fetched with them.
    auto flags = static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK |
                                                SECRET_SEARCH_LOAD_SECRETS);
    secret_service_search(nullptr, schema_, anyKey, flags, nullptr, done, data);
  });
  GAsyncResult* result = co_await call;
  g_hash_table_unref(anyKey);
  GError* error = nullptr;
  GList* items = secret_service_search_finish(nullptr, result, &error);
  throwIfFailed(error);

  std::map<std::string, SecretBytes> entries;
  for (GList* node = items; node != nullptr; node = node->next) {
    auto* item = SECRET_ITEM(node->data);
    GHashTable* attributes = secret_item_get_attributes(item);
    auto* key = static_cast<const char*>(g_hash_table_lookup(attributes, kKeyAttribute));
    SecretValue* value = secret_item_get_secret(item);
    // An item can come without a secret, for instance when it stayed locked; it is left out.
    if (value != nullptr) {
      // Taken before the key is tested, so that the value is released for an item without the
      // attribute too.
      SecretBytes bytes = takeSecretValue(value);
      if (key != nullptr) entries.insert_or_assign(key, std::move(bytes));
    }
    // `key` points into this table, so the table goes only after the map has made its own copy of
    // the name.
    g_hash_table_unref(attributes);
  }
  g_list_free_full(items, g_object_unref);
  co_return entries;
}

}  // namespace brimlode::platform
