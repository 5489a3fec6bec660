unit LongUnitName;

interface

implementation

end.
