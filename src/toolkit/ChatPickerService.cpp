#include "toolkit/ChatPickerService.h"

namespace {
std::unique_ptr<ChatPickerService> &installedChatPicker()
{
    static std::unique_ptr<ChatPickerService> service;
    return service;
}
} // namespace

ChatPickerService *ChatPickerService::shared() { return installedChatPicker().get(); }

std::unique_ptr<ChatPickerService> ChatPickerService::setShared(std::unique_ptr<ChatPickerService> service)
{
    std::swap(installedChatPicker(), service);
    return service;
}
