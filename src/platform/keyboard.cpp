#include "platform/keyboard.hpp"

Keyboard makeKeyboard(bool fromTerminal, int fd, unsigned char eraseCharacter) {
    return Keyboard{fromTerminal, fd, eraseCharacter, {}, {}, 0, 0, false};
}
