// The property-list reader on damaged files; whatever it reads must write and read back alike.
#include "FuzzSupport.h"

#include "core/PropertyList.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::initApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QVariant root = PropertyList::read(fuzz::bytes(data, size));
    if (!root.isValid())
        return 0;
    // What was read is a value the writer knows; its file reads back as the same value.
    const QByteArray written = PropertyList::write(root);
    const QVariant again = PropertyList::read(written);
    if (!again.isValid())
        abort();
    if (PropertyList::write(again) != written)
        abort();
    return 0;
}
