#pragma once
#include <string>

// Lists the members of a .ZIP archive through the unzip program and offers
// each to the duplicate tree. The path is the archive's drive path
// ("C:\DIR\A.ZIP").
void listZipFile(const std::string& archivePath);
