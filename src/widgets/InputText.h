#pragma once
// A single-line input field on a nine-slice skin (Style::medSlices unless a
// subclass chose another), with password masking, a maximum length and a set
// of allowed characters. After a user edit it copies the text, stops the
// field's "change" and dispatches it from itself, so a handler given to
// create() sees the new `text`. Default size 0 x 0: owners size it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "widgets/Component.h"

namespace display {
class Event;
class Sprite;
class TextField;
}  // namespace display

namespace widgets {

class InputText : public Component {
public:
    using Handler = std::function<void(display::Event&)>;

    static std::shared_ptr<InputText> create(const Parent& parent = nullptr, double x = 0, double y = 0,
                                             const std::string& text = "", Handler changeHandler = nullptr);

    const std::string& get_text() const { return _text; }
    const std::string& set_text(const std::string& v);
    bool get_password() const { return _password; }
    bool set_password(bool v);
    // On the field at once (0 = no limit).
    int32_t get_maxChars() const;
    int32_t set_maxChars(int32_t v);
    // Characters the user may type ("0-9A-F", "^" excludes); empty allows all.
    std::string get_restrict() const;
    std::string set_restrict(const std::string& v);
    const std::shared_ptr<display::TextField>& get_textField() const { return _tf; }

    void addChildren() override;
    void draw() override;

    std::string className() const override { return "InputText"; }

protected:
    explicit InputText(const std::string& text);
    void onChange(display::Event& e);

    std::shared_ptr<display::Sprite> _back;
    bool _password = false;
    std::string _text;
    std::shared_ptr<display::TextField> _tf;
};

}  // namespace widgets
