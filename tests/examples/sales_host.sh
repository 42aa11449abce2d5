#!/usr/bin/env bash
# sales_host.sh <SalesHost.exe> <language folder>
source "$(dirname "$0")/checks.sh"

run 0 mono "$@"
shows "d'Ivoire, 2019: 69" '[{"Value":"2019"},{"Value":1101' '"Success":true' 'ERR_' 'No such view'
