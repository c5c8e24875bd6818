// The vCard reader on any file a user may pick.
#include "FuzzSupport.h"

#include "platform/AddressBook.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::initApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<platform::Contact> people = platform::parseVCards(fuzz::bytes(data, size));
    for (qsizetype i = 0; i < people.size(); ++i) {
        const platform::Contact &person = people.at(i);
        // Numbered 1, 2, ... in the file's order, one label per number.
        if (person.recordId != i + 1 || person.phoneLabels.size() != person.phoneNumbers.size())
            abort();
        fuzz::keep(person.compositeName());
    }
    return 0;
}
