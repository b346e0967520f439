/*
 * Asks the directory for a number and copies the texts of the entry it finds into the caller's
 * contact.
 */
#include "directory/callerlookup.h"

#include "directory/phonebooklookup.h"

bool LookupCallerContact(IContactLookup& lookup, const QString& number, CallerContact* contact,
                         int* source) {
    ContactInfo info;
    int found = 0;
    if (!lookup.LookupNumberSources(number, &info, &found, 0, QString(), QString()))
        return false;
    // Both outputs are written only after a hit; on false they keep their old values.
    contact->firstName = info.firstName;
    contact->lastName = info.lastName;
    contact->company = info.company;
    contact->companyPhone = info.companyPhone;
    contact->homePhone = info.homePhone;
    contact->mobilePhone = info.mobilePhone;
    *source = found;
    return true;
}
