// SPDX-License-Identifier: Apache-2.0
// A print dialog's client as a desktop application is one: prints one page through QPrinter to a
// queue of the print service ($CUPS_SERVER), long-edge duplex, A4, with the copies asked.
//
//   tarken-qt-print-client QUEUE COPIES
//
// Exits 0 when Qt says the job went out, 1 when it says it did not, 2 for bad arguments.
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  QGuiApplication application(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s QUEUE COPIES\n", argv[0]);
    return 2;
  }
  if (QPrinterInfo::printerInfo(QString::fromLocal8Bit(argv[1])).isNull()) {
    std::fprintf(stderr, "Qt finds no printer %s\n", argv[1]);
    return 1;
  }
  QPrinter printer(QPrinter::HighResolution);
  printer.setPrinterName(QString::fromLocal8Bit(argv[1]));
  printer.setDuplex(QPrinter::DuplexLongSide);
  printer.setCopyCount(std::atoi(argv[2]));
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setDocName("Qt client page");
  QPainter painter;
  if (!painter.begin(&printer)) {
    std::fprintf(stderr, "QPainter::begin failed\n");
    return 1;
  }
  painter.drawText(200, 200, "A page from a Qt application");
  return painter.end() ? 0 : 1;
}
