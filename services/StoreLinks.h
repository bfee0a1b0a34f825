#pragma once

#include <string>
#include <string_view>

// The addresses the services hand to the device's URL opener. Both refuse what they cannot vouch
// for, with a log line, and open nothing then.

// True for a store package id as the stores write them: one or more of A-Z, a-z, 0-9, '_' and '.'.
// Anything else could carry more query parameters or another address into the store link.
bool IsPackageId(std::string_view id);

// Opens "market://details?id=" + packageId, the store page of that app.
void OpenStorePage(const std::string& packageId);

// Opens an http or https page (the social page).
void OpenWebPage(const std::string& url);
