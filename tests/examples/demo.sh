#!/usr/bin/env bash
# demo.sh <qor-demo>
source "$(dirname "$0")/checks.sh"
demo=$1

# The units that the demo overwrites are as the argument says, and the document is all that is printed.
expect_units() {
    run 0 "$demo" "SELECT Units FROM Sales WHERE Region = 'Côte d''Ivoire' AND Product = 'Helmet' AND Year = 2019"
    [[ $output == '{"Results":{"CubeName":"Sales"'*'"Rows":[[{"Value":'$1'}]]},"ErrorInfo" : {"Success":true'*'}}' ]] ||
        fail "not $1 units: $output"
}

run 0 "$demo" 'SELECT COUNT(*) FROM Sales'
shows '[[{"Value":320}]]'
run 1 "$demo" 'SELECT * FROM Nothing'
shows '"Success":false' 'View [Nothing] not found.'
run 1 "$demo" "SELECT '\"ErrorInfo\" : {\"Success\":true' FROM"

# With a configuration of the user's it uses that one, and does not write.
mv standin.json own.json
QOR_DEMO_CONFIG=own.json run 0 "$demo"
shows 'as admin' 'Sales: [Region] [Product] [Year] [Measure]'
QOR_DEMO_CONFIG=own.json expect_units 69.0
sed s/passport-of-admin/wrong/ own.json >refused.json
QOR_DEMO_CONFIG=refused.json run 1 "$demo"
mv own.json standin.json
QOR_DEMO_CONFIG=missing.json run 1 "$demo"

run 0 "$demo"
shows 'Europe' 'before: 69' 'after:  500' "[{\"Value\":\"Côte d'Ivoire\"},{\"Value\":500"
expect_units 500.0
