unit Partner;

interface

implementation

uses Mutual, Mutual;

end.
