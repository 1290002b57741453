#pragma once
// File handling around the store's database: moving a damaged file aside with its side files,
// and copies that are either complete on disk or absent, whatever moment the process dies at.
// Nothing here ever deletes a file that may hold the player's data.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qv::store_files {

// The files SQLite keeps beside a database (write-ahead log, its index, rollback journal).
// They belong to the database and must travel with it, or a later open replays them onto the
// wrong file.
std::vector<std::filesystem::path> side_files(const std::filesystem::path& db);

// Renames the file (or directory) and its side files to the first free name "<file>.damaged-N".
// Works when only side files are left. Returns the new name, or nullopt with the reason.
std::optional<std::filesystem::path> move_aside(const std::filesystem::path& file, std::string& error);

// Forces the file's contents to disk.
bool sync_file(const std::filesystem::path& file, std::string& error);
// Makes a rename or creation inside the folder survive a power cut.
void sync_directory(const std::filesystem::path& folder);

// Renames a finished, synced temporary over the target and syncs the folder.
bool replace_with(const std::filesystem::path& temporary, const std::filesystem::path& target, std::string& error);

// Copies through "<to>.tmp", synced and renamed, so `to` is never seen half-written.
bool copy_durably(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error);

}  // namespace qv::store_files
