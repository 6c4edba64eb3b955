// Native stand-in: the lengths of user names, passwords and domains.
#pragma once
#define UNLEN 256
#define PWLEN 256
#define DNLEN 15
