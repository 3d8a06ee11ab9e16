// The persistent settings store: a few named bools and floats that outlive the process, kept in
// one human-readable JSON file. The game records its first launch here; the host puts the banner's
// scale and position here for the game to read.
//
// The file is a JSON object with its keys sorted, bools as JSON booleans and floats as numbers:
//
//   {
//     "banner_pos_top": false,
//     "isFirstTime": true,
//     "scaleRate": 1.0
//   }
//
// The file is read once, when the store is made. Writes stay in memory until flush(), which
// replaces the file atomically (a crash leaves either the old file or the new one, never half of
// one). A file that cannot be read or is not a JSON object never stops the game, and never costs
// what was saved before:
//  - a regular file, read whole, that is not a JSON object is damaged: the store starts from the
//    defaults, logs one warning naming the file, and moves it aside (PATH.corrupt) so that what
//    it held is not overwritten by the next flush;
//  - anything else at the path (a directory, FIFO, socket or device), a file larger than any
//    settings file, or a file whose open or read fails (out of descriptors, an I/O error) is left
//    exactly as it is: one line says so, and the store keeps this run's settings in memory and
//    saves nothing;
//  - a symbolic link is followed: the file it names is read, and saved in the target's own folder.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "engine/base/Log.h"

namespace engine {

class SettingsStore {
 public:
  // Told about every write the game makes (the headless player traces them). It is not told about
  // the flush the destructor may do, since an observer usually dies before the store does.
  struct Observer {
    virtual ~Observer() = default;
    virtual void onSetBool(const std::string& key, bool v) = 0;
    virtual void onSetFloat(const std::string& key, float v) = 0;
    virtual void onFlush() = 0;
  };

  // Loads the file at once. A missing file is a first launch: the store starts empty and says
  // nothing. An empty path is a store that is thrown away at the end of the run: it lives in
  // memory only, starts empty and its flushes write nothing. The log, when given, must outlive
  // the store (the destructor may write to it).
  explicit SettingsStore(std::string filePath, Log* log = nullptr);
  // Flushes if anything was written since the last successful flush.
  ~SettingsStore();

  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // Where the application named `appName` keeps its store: $XDG_DATA_HOME/APP/settings.json
  // when that variable holds an absolute path, else $HOME/.local/share/APP/settings.json, else
  // APP/settings.json in the working directory.
  static std::string defaultPath(const std::string& appName);

  // A key that is absent, or holds a value of another type, reads false / 0. Any JSON number
  // reads as a float; a number too large for a float reads as absent.
  bool getBool(const std::string& key) const;
  float getFloat(const std::string& key) const;
  // True when the key holds a bool or a number, i.e. something getBool or getFloat can read.
  bool hasKey(const std::string& key) const;

  // A float is written with the shortest decimal that reads back as the same float (0.05, not
  // 0.0500000007...). NaN and the infinities have no JSON form: they read back as given until the
  // process ends but are saved as null, which a later launch reads as absent.
  void setBool(const std::string& key, bool v);
  void setFloat(const std::string& key, float v);

  // Writes the whole store to the file: this store's own temporary PATH.tmp.PID.N in the same
  // directory, synced, renamed over PATH, then the directory synced; missing parent directories
  // are created. Two stores on one path (two games at once) each write whole files, so the file
  // is always one complete save. Returns false and logs one line if the file could not be
  // written; the temporary never remains. Returns false and says nothing more when the store
  // keeps its settings in memory only (see above). When nothing has
  // changed since the last successful flush (no key written, or each written with the value it
  // already held) the file is left alone and the flush succeeds; the observer still hears of it.
  bool flush();

  void setObserver(Observer* o) { observer_ = o; }
  const std::string& path() const { return path_; }

 private:
  void load();
  void warn(const std::string& problem);
  void keepInMemory(const std::string& problem);
  const nlohmann::json* find(const std::string& key) const;
  bool writeFile(std::string& error) const;
  // Stores the value and marks the store changed unless the key already held exactly it.
  void assign(const std::string& key, nlohmann::json value);

  std::string path_;
  // The file really read and written: the path with the symbolic links at its end followed.
  std::string target_;
  // This store's own temporary beside the target.
  std::string tmp_;
  Log* log_;
  Observer* observer_ = nullptr;
  // The whole object read from the file plus the writes since. Values of other JSON types
  // (strings, arrays, objects, null) that some other writer put there read as absent but are
  // kept, and saved again unchanged on the next flush.
  nlohmann::json values_ = nlohmann::json::object();
  bool dirty_ = false;
  // Set when the path holds something that is not ours to replace, or could not be read: the
  // store then works for the run but saves nothing.
  bool inMemory_ = false;
};

}  // namespace engine
