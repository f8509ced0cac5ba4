// The parameter family: every setting is one global object that carries its key, default,
// limits, current value and, when the main window shows it, the id and row of its control.
//
// Call order: the objects and their registries (core/settings_table.h) are built before main;
// the store (core/parameter_store.h) gives them their stored values at the start of every
// run; from then on any thread reads and changes current values, and a change that must
// persist is written at once with save() (or setValue() for a text).
// Threads: numbers and flags are atomics and need no lock. A text is read as a locked copy
// (value()) and written with set() or setValue(); there is no reference to a stored text.
// The control members reach the window only through gf_mainWindow() and may run on any
// thread. The store never calls the window while it holds its lock, so a window command may
// save a setting while another thread loads or saves.
#pragma once

#include <pugixml.hpp>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/window.h"

namespace tlx {

// The part of the main window that shows the settings; repainted after a control changes.
inline constexpr Rect settingsAreaRect{0, 112, 880, 392};

class Parameter {
 public:
  explicit Parameter(std::string key) : name(std::move(key)) {}
  const std::string name;  // the key in parameters.xml, UTF-8, compared byte for byte
};

// The control of a setting (or a push button) in the main window.
struct WindowControl {
  WindowControl(ControlId id, int32_t row) : controlId(id), rowY(row) {}
  const ControlId controlId;
  const int32_t rowY;  // the y of the control's row
};

// A number with limits; its current value starts at the default.
template <typename T>
class RangedParameter : public Parameter {
 public:
  RangedParameter(std::string key, T defaultNumber, T minimumNumber, T maximumNumber)
      : Parameter(std::move(key)),
        defaultValue(defaultNumber),
        minimum(minimumNumber),
        maximum(maximumNumber),
        current(defaultNumber) {}

  const T defaultValue;
  const T minimum;
  const T maximum;
  std::atomic<T> current;
};

class IntParameter : public RangedParameter<int32_t> {
 public:
  using RangedParameter::RangedParameter;

  // current := value clamped to [minimum, maximum]; then logValue.
  void setClamped(int32_t value);
  void logValue() const;  // "KEY=value", unless closing
  void save() const;      // writes this setting's row into parameters.xml at once
  // Appends this setting's row (its default, or its current value); false when it failed.
  bool writeXml(pugi::xml_node* parameters, bool useDefaults) const;
};

// Has no log line and is never stored.
class FloatParameter : public RangedParameter<float> {
 public:
  using RangedParameter::RangedParameter;
};

class BoolParameter : public Parameter {
 public:
  BoolParameter(std::string key, bool value);

  void logValue() const;  // "KEY=true" or "KEY=false", unless closing
  void save() const;
  bool writeXml(pugi::xml_node* parameters, bool useDefaults) const;

  const bool defaultValue;
  std::atomic<bool> current;
};

class StringParameter : public Parameter {
 public:
  StringParameter(std::string key, std::string value);

  std::string value() const;             // a copy of the current text
  std::string defaultValue() const;      // a copy of the default text
  void set(std::string_view text);       // current := text, not saved
  void setValue(std::string_view text);  // current := text, then save
  // The store's rebuild with defaults records the running version this way.
  void setDefaultValue(std::string_view text);

  // current := the document's row value and true, or the default and false when there is no
  // row; then logValue.
  bool readXml(const pugi::xml_node& document);
  bool writeXml(pugi::xml_node* parameters, bool useDefaults) const;
  void save() const;
  void logValue() const;  // KEY="text", unless closing; a secret shows only whether it is set

  // The current text as log lines show it: the text itself, or a mask for a secret.
  std::string loggedText() const;
  bool isSecret() const { return secret_; }

 protected:
  StringParameter(std::string key, std::string value, bool secret);

 private:
  mutable std::mutex mutex_;  // guards the two texts
  std::string default_;
  std::string current_;
  const bool secret_;
};

// A credential: stored in parameters.xml (owner-only) like any text, never shown in Log.txt.
class SecretParameter : public StringParameter {
 public:
  explicit SecretParameter(std::string key) : StringParameter(std::move(key), {}, true) {}
};

class BoolCheckBoxParameter : public BoolParameter, public WindowControl {
 public:
  BoolCheckBoxParameter(std::string key, bool value, ControlId id, int32_t row)
      : BoolParameter(std::move(key), value), WindowControl(id, row) {}
};

// Minimum and maximum are the first and last allowed value (the lists are ascending). The
// current value lies within them but need not be listed: a stored value is only clamped.
class IntComboParameter : public IntParameter, public WindowControl {
 public:
  IntComboParameter(std::string key, int32_t defaultInt, std::vector<int32_t> allowed, ControlId id,
                    int32_t row);

  // Refills the combo box and selects the current value when it is listed.
  void fillComboBox() const;
  std::optional<int32_t> currentIndex() const;  // position of the current value in the list

  const std::vector<int32_t> allowedValues;
};

class FloatComboParameter : public FloatParameter, public WindowControl {
 public:
  FloatComboParameter(std::string key, float defaultFloat, std::vector<float> allowed, ControlId id,
                      int32_t row);

  const std::vector<float> allowedValues;
};

// A text with an edit box, or with one of the combo boxes below.
class StringEditParameter : public StringParameter, public WindowControl {
 public:
  StringEditParameter(std::string key, std::string value, ControlId id, int32_t row)
      : StringParameter(std::move(key), std::move(value)), WindowControl(id, row) {}
};

class StringComboParameter : public StringEditParameter {
 public:
  StringComboParameter(std::string key, std::string value, std::vector<std::string> allowed, ControlId id,
                       int32_t row);

  // Refills the combo box and selects the first entry that begins with the current value,
  // ignoring case (the combo box's own search). A caller that needs the exact entry follows
  // it with comboSelectIndex at currentIndex().
  void fillComboBox() const;
  // The position of the entry equal to the current value, byte for byte.
  std::optional<int32_t> currentIndex() const;

  const std::vector<std::string> allowedValues;
};

// A list of texts that one thread replaces while others read it.
class SharedTextList {
 public:
  explicit SharedTextList(std::vector<std::string> texts) : texts_(std::move(texts)) {}
  std::vector<std::string> copy() const;
  void replace(std::vector<std::string> texts);

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> texts_;
};

// A combo box whose entries other code fills at run time; the setting and that code share
// the one list.
class SharedListComboParameter : public StringEditParameter {
 public:
  SharedListComboParameter(std::string key, std::string value, std::shared_ptr<SharedTextList> shared,
                           ControlId id, int32_t row);

  // Refills the combo box from the list as it is now and selects the current value as the
  // string combo does.
  void fillComboBox() const;

  const std::shared_ptr<SharedTextList> list;
};

// A push button of the main window: its caption and its control.
class PushButton : public Parameter, public WindowControl {
 public:
  PushButton(std::string caption, ControlId id, int32_t row)
      : Parameter(std::move(caption)), WindowControl(id, row) {}
};

// Shows the current value in the setting's control and repaints the settings area; the line
// "GetDlgItem failed for ID {}" when the window has no such control. A text that is not
// valid UTF-8 is shown with U+FFFD in place of each bad byte.
void gf_setControlTextFromInt(const IntComboParameter& setting);
void gf_setControlTextFromString(const StringEditParameter& setting);

// Enables the control and nothing else.
void gf_enableControl(const WindowControl& control);

// The text with every byte that is not part of a valid UTF-8 sequence replaced by U+FFFD.
std::string gf_showableText(std::string_view text);

}  // namespace tlx
