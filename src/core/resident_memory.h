#pragma once

// The process's resident memory (VmRSS) in kilobytes, or -1 where the system does not say.
long residentKilobytes();
