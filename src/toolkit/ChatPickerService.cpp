/*
 * Holds the one installed chat picker behind a pointer that shared() reads and setShared() swaps,
 * and writes the two-message content list as JSON.
 */
#include "toolkit/ChatPickerService.h"

#include "core/JsonWriter.h"

namespace {
std::unique_ptr<ChatPickerService> &installedChatPicker()
{
    // Created on first use, so installing works whatever the order of static initialisation.
    static std::unique_ptr<ChatPickerService> service;
    return service;
}
} // namespace

ChatPickerService *ChatPickerService::shared() { return installedChatPicker().get(); }

std::unique_ptr<ChatPickerService> ChatPickerService::setShared(std::unique_ptr<ChatPickerService> service)
{
    // After the swap the parameter owns the previous service, which passes to the caller.
    std::swap(installedChatPicker(), service);
    return service;
}

QString ChatPickerService::textAndCardList(const QString &note, const QString &card)
{
    JsonWriter list;
    list.beginArray();
    for (const QString &content : {note, card}) {
        list.beginObject()
            .field(QStringLiteral("content"), content)
            .field(QStringLiteral("type"), QStringLiteral("0"))
            .field(QStringLiteral("isFile"), QStringLiteral("0"))
            .endObject();
    }
    list.endArray();
    return list.text();
}
