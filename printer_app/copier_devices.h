// SPDX-License-Identifier: Apache-2.0
// The devices that the printer application's printers send their jobs to, in place of PAPPL's own
// (the application registers every scheme before PAPPL would add its own):
//
//   socket://HOST[:PORT]  the copier's raw port (9100 by default): one TCP connection for each job,
//                         made at the job's first byte and closed at its end (the copier reads a
//                         job to the end of its connection); PAPPL keeps a device open between
//                         back-to-back jobs, which would run them together on one connection. A
//                         copier that refuses is tried again each second; one that cannot be
//                         reached within the device timeout fails the job.
//   file:///PATH          only inside the folder that the administrator names (server option
//                         file-device-folder; none by default, and then no file device): a
//                         folder PATH gets one new file for each job (p<printer>-j<job>.ps), a file
//                         PATH has each job appended. Symbolic links are not followed.
//
// A write that makes no progress for the device timeout, or whose job is cancelled, fails within a
// second of it, so that Cancel-Job and SIGTERM never wait on a copier that stopped reading.
// usb:// and PAPPL's network discovery (dnssd://, snmp://) are not offered; ipp:// neither.
#pragma once

#include <pappl/pappl.h>

#include <chrono>
#include <string>

namespace tarken::printer_app {

struct DeviceSettings {
  std::string file_folder;  // empty: no file:// device
  std::chrono::seconds timeout{30};
};

// Registers the schemes; once, before the system makes any device.
void RegisterCopierDevices(const DeviceSettings& settings);

// Empty when the URI names a device that a printer may be given; else why not.
std::string WhyNotADevice(const std::string& device_uri);

// The job that the device's next bytes belong to (its cancellation is watched, its ids name a
// file), and the end of that job on the device: a socket's connection is closed once the copier
// has read it all, a file is closed. EndDeviceJob returns false when the device failed.
void BeginDeviceJob(pappl_device_t* device, pappl_job_t* job);
bool EndDeviceJob(pappl_device_t* device);

}  // namespace tarken::printer_app
