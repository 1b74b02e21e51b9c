#!/usr/bin/env python3
"""Writes a workbook with openpyxl from a JSON description:
{"sheets": [{"name": ..., "rows": [[value or null, ...], ...]}], "active": index}."""
import json
import sys

import openpyxl


def main():
    desc = json.loads(sys.argv[1])
    wb = openpyxl.Workbook()
    wb.remove(wb.active)
    for hoja in desc["sheets"]:
        ws = wb.create_sheet(hoja["name"])
        for f, fila in enumerate(hoja["rows"], start=1):
            for c, valor in enumerate(fila, start=1):
                if valor is not None:
                    ws.cell(row=f, column=c, value=valor)
    wb.active = desc.get("active", 0)
    wb.save(sys.argv[2])


if __name__ == "__main__":
    main()
