#pragma once

// Connects the chat library to the layers below it at start-up.
namespace chat {

// Installs the friend pickers' store, backed by the chat store's friend table, and the chat
// picker of the screens that share into a chat.
void installServices();

} // namespace chat
