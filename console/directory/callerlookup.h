#pragma once
// The call queue's caller look-up (IQueueCallContext::LookupNumberSources) answered by the
// directory: the number in the phone book's business, home and mobile columns, then in the
// speed-dial table, looked for inside the stored numbers (the queue's manner), with no country
// or area of the caller.

#include <QString>

class IContactLookup;

// The phone-book entry a caller look-up found (the texts the queue uses of it).
struct CallerContact {
    QString firstName;
    QString lastName;
    QString company;
    QString companyPhone;
    QString homePhone;
    QString mobilePhone;
};

bool LookupCallerContact(IContactLookup& lookup, const QString& number, CallerContact* contact,
                         int* source);
