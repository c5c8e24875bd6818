#pragma once

namespace ui {
class ScreenRegistry;
}

// Registers the chat screens by class name (and the chat pictures of the bundle).
void registerChatScreens(ui::ScreenRegistry &registry);
// Registers the chat library's bundle pictures (chat.qrc) once; registerChatScreens calls it, and
// so may a test that draws the conversation without the registry.
void initChatResources();
